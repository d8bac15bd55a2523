#pragma once
#include <string_view>
#include <vector>

#include "platform/core/Sprite.h"
#include "platform/core/TextStyle.h"
#include "platform/ui/DrawListWriter.h"
#include "platform/ui/FontFace.h"
#include "platform/ui/GlyphAtlas.h"

namespace runtime::ui {

// Lays a text out in a box (shaped, broken into lines at spaces when it wraps, aligned as its
// style says) and draws its glyphs from the atlas, clipped to the box.
class TextPainter {
public:
    TextPainter(FontFace& font, GlyphAtlas& atlas) : font_(font), atlas_(atlas) {}

    // `box` in pixels; `scale` pixels per canvas unit.
    void draw(DrawListWriter& out, std::u32string_view text, const TextStyle& style, const Rect& box,
              float scale, float alphaScale = 1.f);

private:
    struct Line {
        std::size_t first, end;  // glyphs of `glyphs_`
        float width;
    };
    FontFace& font_;
    GlyphAtlas& atlas_;
    std::vector<ShapedGlyph> shaped_;
    std::vector<ShapedGlyph> glyphs_;  // every paragraph's, one after the other
    std::vector<char32_t> glyphChars_;
    std::vector<Line> lines_;
    int pixels_ = 0;
    void breakParagraph(std::u32string_view paragraph, bool wrap, float maxWidth);
};

}  // namespace runtime::ui
