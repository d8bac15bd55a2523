#pragma once
#include <cstdint>
#include <glm/vec4.hpp>
#include <memory>

#include "platform/core/Sprite.h"
#include "platform/core/Texture.h"
#include "platform/render/DrawList2D.h"

namespace runtime::ui {

// Appends rectangles to a draw list, one command for every run that shares a texture, a revision
// and a clip rectangle. Nothing is added that lies wholly outside the clip.
class DrawListWriter {
public:
    explicit DrawListWriter(render::DrawList2D& list) : list_(list) {}

    // A clip of no area hides everything until the next one.
    void setClip(const render::ClipRect& clip) { clip_ = clip; }
    const render::ClipRect& clip() const { return clip_; }

    // `box` in pixels; `uv` the part of the texture (x, y, width, height from 0 to 1).
    void rect(const Rect& box, std::uint32_t rgba, const std::shared_ptr<const Texture>& texture = nullptr,
              std::uint64_t revision = 0, const Rect& uv = {0.f, 0.f, 1.f, 1.f});

    static std::uint32_t pack(const glm::vec4& color);
    // What of a clip also lies in a box, to whole pixels: a box's edges are taken outwards.
    static render::ClipRect narrow(const render::ClipRect& clip, const Rect& box);

private:
    render::DrawList2D& list_;
    render::ClipRect clip_;
};

}  // namespace runtime::ui
