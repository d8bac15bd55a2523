#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/Picture.h"

namespace runtime {

// An off-screen picture a camera renders into instead of the screen: 8-bit RGBA colour and a
// depth buffer of some bits. Its pixels are always set (opaque black when made).
struct RenderTarget {
    int width = 0;
    int height = 0;
    int depthBits = 0;
    Picture colour;
};

// Render targets lent out for a while and given back, and the target that drawing and pixel
// reads go to at the moment (none: the screen).
class RenderTargets {
public:
    // Bounds on what may be asked for, so a bad size is refused instead of exhausting memory.
    static constexpr int kMaxSide = 16384;
    static constexpr std::size_t kMaxPixels = std::size_t{64} << 20;

    // A target of that size, or null when the size is out of bounds. A target given back
    // before may be lent again.
    std::shared_ptr<RenderTarget> getTemporary(int width, int height, int depthBits);
    void releaseTemporary(const std::shared_ptr<RenderTarget>& target);
    // How many temporary targets are lent out and not given back.
    std::size_t lent() const { return lent_.size(); }

    RenderTarget* active() const { return active_; }
    void setActive(RenderTarget* target) { active_ = target; }

    // Copies the rectangle (x, y, width, height) of the active target into `into` at (dx, dy);
    // what lies outside either picture is left as it was. False when no target is active.
    bool readPixels(int x, int y, int width, int height, Picture& into, int dx, int dy) const;

private:
    static constexpr std::size_t kKeptFree = 2;
    std::vector<std::shared_ptr<RenderTarget>> lent_;
    std::vector<std::shared_ptr<RenderTarget>> free_;
    RenderTarget* active_ = nullptr;
};

}  // namespace runtime
