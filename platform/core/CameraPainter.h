#pragma once

namespace runtime {

class Camera;
struct RenderTarget;

// Draws what a camera sees (the scene's content over its background) into a render target. A
// host that can draw pictures gives the world one; without it a camera's picture is its
// background alone.
class CameraPainter {
public:
    virtual ~CameraPainter() = default;
    // False when it could not draw; the camera then paints its background itself.
    virtual bool paint(Camera& camera, RenderTarget& target) = 0;
};

}  // namespace runtime
