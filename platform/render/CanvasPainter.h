#pragma once
#include "platform/render/DrawList2D.h"

namespace runtime {
class World;
}

namespace runtime::render {

// Fills the UI's draw list of a frame (screen pixels, the canvas over everything else); the host
// gives the world one (World::provide). Without one a frame has no UI.
class CanvasPainter {
public:
    virtual ~CanvasPainter() = default;
    // `into` comes empty; the screen is width x height pixels in the current orientation.
    virtual void paint(World& world, int width, int height, DrawList2D& into) = 0;
};

}  // namespace runtime::render
