#pragma once
#include <glm/vec3.hpp>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/RenderTarget.h"

namespace runtime {

// Renders the scene each frame, to the screen or, while it has one, into its render target;
// behaviours on its object get OnPostRender afterwards, with that target active.
//
// With a CameraPainter from the host, a camera's picture is the scene drawn over its background;
// without one it is the background alone, which for the AR camera is what the device's camera
// sees (when the run gives it a picture), and otherwise its background colour.
class Camera final : public Component {
public:
    glm::vec3 backgroundColor{0.f};  // 0 to 1 a channel, opaque
    bool showsDeviceCamera = false;  // the AR camera: the device's camera picture behind everything
    std::shared_ptr<RenderTarget> targetTexture;  // null: the screen

    void awoken() override;
    // Draws this frame's picture into the target (the screen keeps no pixels here).
    void render();

    template <class V>
    void describe(V& v) {
        v.field("backgroundColor", backgroundColor);
        v.field("showsDeviceCamera", showsDeviceCamera);
    }
};

}  // namespace runtime
