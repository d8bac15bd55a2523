/*
 * Lends out render targets, reusing returned ones of the same size and depth, and copies pixels
 * from the active one. A target sits in lent_ until it is released, then in free_ if there is
 * room.
 */
#include "platform/core/RenderTarget.h"

#include <algorithm>
#include <cstring>

namespace runtime {

std::shared_ptr<RenderTarget> RenderTargets::getTemporary(int width, int height, int depthBits) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
    // Both sides can be within bounds and the area still too large: 8192 x 8192 just fits, 16384 x
    // 16384 does not.
    if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > kMaxPixels) return nullptr;
    std::shared_ptr<RenderTarget> target;
    auto same = std::find_if(free_.begin(), free_.end(), [&](const std::shared_ptr<RenderTarget>& t) {
        return t->width == width && t->height == height && t->depthBits == depthBits;
    });
    if (same != free_.end()) {
        // A reused target keeps the pixels of its last use; only new ones start black.
        target = *same;
        free_.erase(same);
    } else {
        target = std::make_shared<RenderTarget>();
        target->width = width;
        target->height = height;
        target->depthBits = depthBits;
        target->colour.width = width;
        target->colour.height = height;
        target->colour.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        for (std::size_t i = 3; i < target->colour.rgba.size(); i += 4) target->colour.rgba[i] = 0xff;
    }
    lent_.push_back(target);
    return target;
}

void RenderTargets::releaseTemporary(const std::shared_ptr<RenderTarget>& target) {
    auto it = std::find(lent_.begin(), lent_.end(), target);
    // A target not on loan is ignored, so releasing twice cannot put it in free_ twice and lend it
    // to two callers.
    if (it == lent_.end()) return;
    // active_ does not own its target, so it is cleared before the last reference may go.
    if (active_ == it->get()) active_ = nullptr;
    if (free_.size() < kKeptFree) free_.push_back(*it);
    lent_.erase(it);
}

bool RenderTargets::readPixels(int x, int y, int width, int height, Picture& into, int dx, int dy) const {
    if (!active_) return false;
    const Picture& from = active_->colour;
    // True only says that a target is active; nothing may have been copied.
    if (!into.wellFormed() || width <= 0 || height <= 0) return true;
    // Clip the rectangle to the source, then to the destination; in 64 bits, so no sum overflows.
    using Wide = long long;
    Wide x0 = std::max<Wide>(x, 0), y0 = std::max<Wide>(y, 0);
    Wide x1 = std::min<Wide>(Wide{x} + width, from.width), y1 = std::min<Wide>(Wide{y} + height, from.height);
    // Pixels cut off at the source's left or top move the destination by as much: x = -5 and dx =
    // 0 start at column 5.
    Wide tx = Wide{dx} + (x0 - x), ty = Wide{dy} + (y0 - y);
    // A negative destination start skips source columns instead: tx = -3 moves x0 from 0 to 3.
    if (tx < 0) x0 -= tx, tx = 0;
    if (ty < 0) y0 -= ty, ty = 0;
    x1 = std::min<Wide>(x1, x0 + (into.width - tx));
    y1 = std::min<Wide>(y1, y0 + (into.height - ty));
    // Also catches a destination start past the right or bottom edge, where the limits above fall
    // below x0 or y0.
    if (x1 <= x0 || y1 <= y0) return true;
    const auto rowBytes = static_cast<std::size_t>(x1 - x0) * 4;
    for (Wide row = y0; row < y1; ++row) {
        const auto src = static_cast<std::size_t>((row * from.width + x0) * 4);
        const auto dst = static_cast<std::size_t>(((ty + row - y0) * into.width + tx) * 4);
        std::memcpy(into.rgba.data() + dst, from.rgba.data() + src, rowBytes);
    }
    return true;
}

}  // namespace runtime
