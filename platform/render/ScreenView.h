#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Ref.h"

namespace runtime {
class SceneObject;
}

namespace runtime::render {

// How the last picture of the screen saw the world: enough to tell what lies under a point of it.
struct ScreenView {
    int width = 0, height = 0;  // pixels
    bool hasCamera = false;     // no camera: no 3-D content was drawn
    glm::mat4 view{1.f}, projection{1.f};
    // Each found target whose content was drawn, and where: a point of its content the world
    // holds at p was drawn at shown * p. Content under no target is drawn where the world holds it;
    // content under a target not listed was not drawn at all.
    struct Placed {
        Ref<const SceneObject> target;
        glm::mat4 shown{1.f};
    };
    std::vector<Placed> placed;

    // The segment, in drawn space, that the pixel (x, y) from the top left looks along: from the
    // near to the far end of what is drawn.
    struct Segment {
        glm::vec3 from{0.f}, to{0.f};
    };
    Segment through(float x, float y) const;
};

}  // namespace runtime::render
