/*
 * Builds the vertices, indices and commands of a 2D draw list from axis-aligned rectangles. rect()
 * drops what cannot show under the current clip, appends four vertices and six indices, and either
 * extends the last command or opens a new one. A command takes a copy of the clip when it is
 * opened, so setClip() affects later rectangles only.
 */
#include "platform/ui/DrawListWriter.h"

#include <algorithm>
#include <cmath>

namespace runtime::ui {

std::uint32_t DrawListWriter::pack(const glm::vec4& color) {
    auto byte = [](float c) {
        // Non-finite channels become 0 first, because clamp lets NaN through and lround has no
        // defined result for it. A channel of 0.5 gives 127.5, rounded to 128.
        return static_cast<std::uint32_t>(
            std::lround(std::clamp(std::isfinite(c) ? c : 0.f, 0.f, 1.f) * 255.f));
    };
    // Alpha must stay in the top byte, where rect() looks for fully transparent colours.
    return byte(color.r) | byte(color.g) << 8 | byte(color.b) << 16 | byte(color.a) << 24;
}

render::ClipRect DrawListWriter::narrow(const render::ClipRect& clip, const Rect& box) {
    const int x0 = std::max(clip.x, static_cast<int>(std::floor(box.x)));
    const int y0 = std::max(clip.y, static_cast<int>(std::floor(box.y)));
    const int x1 = std::min(clip.x + clip.width, static_cast<int>(std::ceil(box.x + box.width)));
    const int y1 = std::min(clip.y + clip.height, static_cast<int>(std::ceil(box.y + box.height)));
    // Disjoint areas give a size of zero instead of a negative one. A box from 10.4 to 15.6 inside
    // a wide clip covers pixels 10 to 16, a width of 6.
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void DrawListWriter::rect(const Rect& box, std::uint32_t rgba, const std::shared_ptr<const Texture>& texture,
                          std::uint64_t revision, const Rect& uv) {
    if (clip_.width <= 0 || clip_.height <= 0 || (rgba >> 24) == 0) return;
    // Written as negations so that a NaN size is refused too.
    if (!(box.width > 0) || !(box.height > 0)) return;
    if (box.x >= static_cast<float>(clip_.x + clip_.width) ||
        box.x + box.width <= static_cast<float>(clip_.x) ||
        box.y >= static_cast<float>(clip_.y + clip_.height) ||
        box.y + box.height <= static_cast<float>(clip_.y))
        return;
    auto& commands = list_.commands;
    // Only the last command is compared, which keeps the drawing order: textures A, B, A make
    // three commands.
    const bool sameRun = !commands.empty() && commands.back().texture == texture &&
                         commands.back().textureRevision == revision && commands.back().clip.x == clip_.x &&
                         commands.back().clip.y == clip_.y && commands.back().clip.width == clip_.width &&
                         commands.back().clip.height == clip_.height;
    if (!sameRun)
        commands.push_back({texture, revision, clip_, static_cast<std::uint32_t>(list_.indices.size()), 0});
    const auto first = static_cast<std::uint32_t>(list_.vertices.size());
    const float x1 = box.x + box.width, y1 = box.y + box.height;
    const float u1 = uv.x + uv.width, v1 = uv.y + uv.height;
    list_.vertices.push_back({box.x, box.y, uv.x, uv.y, rgba});
    list_.vertices.push_back({x1, box.y, u1, uv.y, rgba});
    list_.vertices.push_back({x1, y1, u1, v1, rgba});
    list_.vertices.push_back({box.x, y1, uv.x, v1, rgba});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list_.indices.push_back(first + i);
    commands.back().indexCount += 6;
}

}  // namespace runtime::ui
