/*
 * Packs rendered glyphs into one growing RGBA texture and remembers the place of each by glyph
 * number and pixel size. find() answers from the map, or has the font render into scratch_, takes
 * room with reserve() and copies the coverage into the alpha channel. Once a glyph finds no room,
 * new ones are refused until clear() empties everything. revision_ rises with each change of the
 * texels, so users of the texture can tell it needs uploading again.
 */
#include "platform/ui/GlyphAtlas.h"

#include <algorithm>

namespace runtime::ui {

namespace {
constexpr int kPadding = 1;  // between glyphs, so sampling at an edge never reads a neighbour
}

GlyphAtlas::GlyphAtlas() : texture_(std::make_shared<Texture>()) {
    clear();
}

void GlyphAtlas::clear() {
    texture_->width = kWidth;
    texture_->height = kFirstHeight;
    texture_->format = TextureFormat::RGBA32;
    texture_->data.assign(static_cast<std::size_t>(kWidth) * kFirstHeight * 4, 0);
    // Colour is white everywhere and only alpha varies, so filtering at a glyph's edge mixes in no
    // black.
    for (std::size_t i = 0; i < texture_->data.size(); i += 4)
        texture_->data[i] = texture_->data[i + 1] = texture_->data[i + 2] = 255;
    glyphs_.clear();
    rowX_ = rowY_ = rowHeight_ = 0;
    full_ = false;
    ++revision_;
}

bool GlyphAtlas::reserve(int width, int height, int& x, int& y) {
    if (width + kPadding > kWidth || height + kPadding > kMaxHeight) return false;
    // Starts a new row below the tallest glyph of this one. If the texture were 512 wide, a glyph
    // of 20 at rowX_ 500 would need 521 and move down.
    if (rowX_ + width + kPadding > kWidth) {
        rowY_ += rowHeight_;
        rowX_ = 0;
        rowHeight_ = 0;
    }
    if (rowY_ + height + kPadding > kMaxHeight) return false;
    // Ends because the check above keeps the needed height within kMaxHeight, which doubling
    // reaches at the latest.
    while (rowY_ + height + kPadding > texture_->height) {
        // Rows are whole lines of the texture, so growing appends rows and moves no glyph.
        const int grown = std::min(kMaxHeight, texture_->height * 2);
        const std::size_t before = texture_->data.size();
        texture_->data.resize(static_cast<std::size_t>(kWidth) * static_cast<std::size_t>(grown) * 4);
        for (std::size_t i = before; i < texture_->data.size(); i += 4)
            texture_->data[i] = texture_->data[i + 1] = texture_->data[i + 2] = 255,
            texture_->data[i + 3] = 0;
        texture_->height = grown;
    }
    x = rowX_;
    y = rowY_;
    rowX_ += width + kPadding;
    rowHeight_ = std::max(rowHeight_, height + kPadding);
    return true;
}

const AtlasGlyph* GlyphAtlas::find(FontFace& font, std::uint32_t glyph, int pixels) {
    const std::uint64_t key = (static_cast<std::uint64_t>(pixels) << 32) | glyph;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    // Tested after the lookup, so glyphs already placed are still found in a full atlas.
    if (full_) return nullptr;
    AtlasGlyph placed;
    const bool drawn = font.render(glyph, pixels, scratch_);
    if (drawn && scratch_.width > 0 && scratch_.height > 0) {
        if (!reserve(scratch_.width, scratch_.height, placed.x, placed.y)) {
            full_ = true;
            return nullptr;
        }
        placed.width = scratch_.width;
        placed.height = scratch_.height;
        for (int row = 0; row < placed.height; ++row) {
            std::uint8_t* dst =
                texture_->data.data() +
                (static_cast<std::size_t>(placed.y + row) * kWidth + static_cast<std::size_t>(placed.x)) * 4;
            const std::uint8_t* src = scratch_.coverage.data() + static_cast<std::size_t>(row) * placed.width;
            for (int col = 0; col < placed.width; ++col) dst[col * 4 + 3] = src[col];
        }
        ++revision_;
    }
    if (drawn) {
        placed.left = scratch_.left;
        placed.top = scratch_.top;
    }
    // Blank glyphs and ones the font cannot draw are stored too, with no size, so the font is not
    // asked for them again.
    return &glyphs_.emplace(key, placed).first->second;
}

}  // namespace runtime::ui
