#pragma once
#include <glm/vec3.hpp>

#include "platform/render/DrawList2D.h"
#include "platform/render/DrawList3D.h"
#include "platform/render/ScreenView.h"

namespace runtime::render {

// What one frame draws, bottom to top: the clear colour, the background (the camera's picture),
// the 3-D content, the UI canvas.
struct FrameLists {
    glm::vec3 clear{0.5f};
    DrawList2D background;
    DrawList3D scene;
    DrawList2D canvas;
    // How the 3-D content was seen, for telling what lies under a point of the picture.
    ScreenView seen;
};

}  // namespace runtime::render
