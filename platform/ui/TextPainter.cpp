/*
 * Turns a string into textured quads: each paragraph is shaped into glyphs, the glyphs are cut
 * into lines held as index ranges, and the lines that meet the clip are written to the draw list.
 * Glyphs, their characters and the lines sit in member vectors that draw empties first and
 * breakParagraph appends to, so a painter lays out one text at a time. The pixel size must be set
 * before any breaking, since shaping, metrics and atlas lookups all share it.
 */
#include "platform/ui/TextPainter.h"

#include <algorithm>
#include <cmath>

namespace runtime::ui {

namespace {

// However long a text, no more lines than this are laid out: far more than any screen shows.
constexpr std::size_t kMaxLines = 1000;

}  // namespace

// Fills each line greedily and breaks at the last space seen. With advances of 10 and a width of
// 35, "ab cd" overflows at c (30 + 10), so the first line is "ab", 20 wide, and the next starts at
// c.
void TextPainter::breakParagraph(std::u32string_view paragraph, bool wrap, float maxWidth) {
    font_.shape(std::span<const char32_t>(paragraph.data(), paragraph.size()), pixels_, shaped_);
    const std::size_t base = glyphs_.size();
    for (const ShapedGlyph& g : shaped_) {
        glyphs_.push_back(g);
        // Kept in step with glyphs_, so a break can ask which character a glyph came from; a
        // cluster beyond the paragraph counts as a space.
        glyphChars_.push_back(g.cluster < paragraph.size() ? paragraph[g.cluster] : U' ');
    }
    auto isSpace = [&](std::size_t i) { return glyphChars_[i] == U' '; };
    auto widthOf = [&](std::size_t first, std::size_t end) {
        while (end > first && isSpace(end - 1)) --end;  // trailing spaces take no room
        float w = 0;
        for (std::size_t i = first; i < end; ++i) w += glyphs_[i].advance;
        return w;
    };
    std::size_t start = base, lastSpace = SIZE_MAX;
    float width = 0;
    const std::size_t end = glyphs_.size();
    for (std::size_t i = base; i < end && lines_.size() < kMaxLines; ++i) {
        const float advance = glyphs_[i].advance;
        // A space never forces a break, and i > start leaves at least one glyph on a line, so a
        // box narrower than a glyph still makes progress.
        if (wrap && !isSpace(i) && i > start && width + advance > maxWidth) {
            if (lastSpace != SIZE_MAX && lastSpace >= start) {
                lines_.push_back({start, lastSpace, widthOf(start, lastSpace)});
                start = lastSpace + 1;
            } else {
                // One word wider than the box: it breaks where it must.
                lines_.push_back({start, i, widthOf(start, i)});
                start = i;
            }
            width = 0;
            // Glyphs after the break move to the new line and are summed again; glyph i itself is
            // added below.
            for (std::size_t k = start; k < i; ++k) width += glyphs_[k].advance;
            lastSpace = SIZE_MAX;
        }
        if (isSpace(i)) lastSpace = i;
        width += advance;
    }
    // An empty paragraph ends here as a line with no glyphs, which is how a blank line keeps its
    // height.
    if (lines_.size() < kMaxLines) lines_.push_back({start, end, widthOf(start, end)});
}

void TextPainter::draw(DrawListWriter& out, std::u32string_view text, const TextStyle& style, const Rect& box,
                       float scale, float alphaScale) {
    if (text.empty() || !(box.width > 0) || !(box.height > 0)) return;
    const float wanted = style.fontSize * scale;
    pixels_ = std::clamp(static_cast<int>(std::lround(std::isfinite(wanted) ? wanted : 0.f)),
                         FontFace::kMinPixels, FontFace::kMaxPixels);
    glyphs_.clear();
    glyphChars_.clear();
    lines_.clear();
    // The <= lets a final newline count: "a\n" gives "a" and then an empty paragraph.
    for (std::size_t from = 0; from <= text.size() && lines_.size() < kMaxLines;) {
        std::size_t to = text.find(U'\n', from);
        if (to == std::u32string_view::npos) to = text.size();
        breakParagraph(text.substr(from, to - from), style.wrap, box.width);
        from = to + 1;
    }
    const LineMetrics m = font_.metrics(pixels_);
    const float total = m.lineHeight * static_cast<float>(lines_.size());
    const float alignX = std::clamp(style.alignment.x, 0.f, 1.f),
                alignY = std::clamp(style.alignment.y, 0.f, 1.f);
    const float top = box.y + alignY * (box.height - total);

    const render::ClipRect outer = out.clip();
    out.setClip(DrawListWriter::narrow(outer, box));
    glm::vec4 color = style.color;
    color.a *= alphaScale;
    const std::uint32_t rgba = DrawListWriter::pack(color);
    const auto atlasW = static_cast<float>(GlyphAtlas::kWidth);
    const float clipTop = static_cast<float>(out.clip().y),
                clipBottom = clipTop + static_cast<float>(out.clip().height);
    for (std::size_t l = 0; l < lines_.size(); ++l) {
        const float lineTop = top + m.lineHeight * static_cast<float>(l);
        if (lineTop + m.lineHeight < clipTop) continue;
        if (lineTop > clipBottom) break;
        const float baseline = std::round(lineTop + m.ascender);
        float pen = std::round(box.x + alignX * (box.width - lines_[l].width));
        for (std::size_t i = lines_[l].first; i < lines_[l].end; ++i) {
            const ShapedGlyph& g = glyphs_[i];
            if (const AtlasGlyph* a = atlas_.find(font_, g.glyph, pixels_); a && a->width > 0) {
                // Read after find, which may have grown the atlas: y = 128 is 0.5 of a height of
                // 256 but 0.25 of 512.
                const float atlasH = static_cast<float>(atlas_.height());
                const Rect quad{std::round(pen + g.offsetX) + static_cast<float>(a->left),
                                std::round(baseline - g.offsetY) - static_cast<float>(a->top),
                                static_cast<float>(a->width), static_cast<float>(a->height)};
                const Rect uv{static_cast<float>(a->x) / atlasW, static_cast<float>(a->y) / atlasH,
                              static_cast<float>(a->width) / atlasW, static_cast<float>(a->height) / atlasH};
                out.rect(quad, rgba, atlas_.texture(), atlas_.revision(), uv);
            }
            pen += g.advance;
        }
    }
    out.setClip(outer);
}

}  // namespace runtime::ui
