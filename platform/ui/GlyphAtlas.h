#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/core/Texture.h"
#include "platform/ui/FontFace.h"

namespace runtime::ui {

// Where a glyph lies in the atlas (pixels) and how it sits on the pen. An empty glyph (a space)
// has no pixels.
struct AtlasGlyph {
    int x = 0, y = 0, width = 0, height = 0;
    int left = 0, top = 0;
};

// The glyphs drawn so far, packed in rows into one RGBA texture (white, coverage as alpha, so a
// vertex colour tints them). It grows downwards when full, keeping every glyph where it was, and
// its revision changes whenever its pixels do, so the picture uploads it again.
class GlyphAtlas {
public:
    static constexpr int kWidth = 1024, kFirstHeight = 256, kMaxHeight = 4096;
    GlyphAtlas();

    // The glyph at that size, drawn into the atlas the first time; null when the atlas is full.
    const AtlasGlyph* find(FontFace& font, std::uint32_t glyph, int pixels);
    // Forgets every glyph (the atlas filled up with ones no longer shown).
    void clear();

    std::shared_ptr<const Texture> texture() const { return texture_; }
    std::uint64_t revision() const { return revision_; }
    int height() const { return texture_->height; }
    bool full() const { return full_; }

private:
    std::shared_ptr<Texture> texture_;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
    std::uint64_t revision_ = 1;
    int rowX_ = 0, rowY_ = 0, rowHeight_ = 0;
    bool full_ = false;
    GlyphBitmap scratch_;
    bool reserve(int width, int height, int& x, int& y);
};

}  // namespace runtime::ui
