/*
 * Opens a scalable font with FreeType, shapes runs of code points with HarfBuzz and renders single
 * glyphs as grey coverage. One face, one HarfBuzz font and one buffer serve all calls, so
 * metrics(), shape() and render() first bring the shared face to the requested size through
 * setPixels(), and calls on one object must not overlap. The glyph numbers shape() returns are
 * indices into this face, the form render() expects.
 */
#include "platform/ui/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>

namespace runtime::ui {

struct FontFace::Handles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = nullptr;
    // Released in reverse order of creation, since the font uses the face and the face belongs to
    // the library. Each pointer may still be null, because open() can return after any step and
    // leaves the cleanup to this destructor.
    ~Handles() {
        if (buffer) hb_buffer_destroy(buffer);
        if (font) hb_font_destroy(font);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

std::filesystem::path FontFace::defaultFile() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

Result<std::unique_ptr<FontFace>> FontFace::open(const std::filesystem::path& file) {
    auto h = std::make_unique<Handles>();
    if (FT_Init_FreeType(&h->library) != 0) return Error{"cannot start FreeType"};
    if (FT_New_Face(h->library, file.c_str(), 0, &h->face) != 0 || !FT_IS_SCALABLE(h->face))
        return Error{"cannot read font " + file.string() + ": not a scalable font FreeType knows"};
    // This size must equal the one the constructor stores in pixels_, because setPixels() does
    // nothing when the two agree.
    if (FT_Set_Pixel_Sizes(h->face, 0, 32) != 0) return Error{"cannot size font " + file.string()};
    h->font = hb_ft_font_create_referenced(h->face);
    h->buffer = hb_buffer_create();
    if (!h->font || !hb_buffer_allocation_successful(h->buffer))
        return Error{"cannot shape with font " + file.string()};
    return std::unique_ptr<FontFace>(new FontFace(std::move(h)));
}

FontFace::FontFace(std::unique_ptr<Handles> handles) : handles_(std::move(handles)), pixels_(32) {}
FontFace::~FontFace() = default;

void FontFace::setPixels(int pixels) {
    pixels = std::clamp(pixels, kMinPixels, kMaxPixels);
    if (pixels == pixels_) return;
    FT_Set_Pixel_Sizes(handles_->face, 0, static_cast<FT_UInt>(pixels));
    // HarfBuzz keeps a scale derived from the face; without this call, advances would still belong
    // to the previous size.
    hb_ft_font_changed(handles_->font);
    pixels_ = pixels;
}

LineMetrics FontFace::metrics(int pixels) {
    setPixels(pixels);
    const FT_Size_Metrics& m = handles_->face->size->metrics;
    // FreeType measures in 1/64 pixel: an ascender of 1216 is 19 pixels.
    return {static_cast<float>(m.ascender) / 64.f, static_cast<float>(m.height) / 64.f};
}

void FontFace::shape(std::span<const char32_t> text, int pixels, std::vector<ShapedGlyph>& out) {
    out.clear();
    if (text.empty()) return;
    setPixels(pixels);
    hb_buffer_t* b = handles_->buffer;
    hb_buffer_reset(b);
    static_assert(sizeof(char32_t) == sizeof(hb_codepoint_t));
    hb_buffer_add_codepoints(b, reinterpret_cast<const hb_codepoint_t*>(text.data()),
                             static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    // Lines are laid left to right: the app's texts are Spanish and English.
    hb_buffer_set_direction(b, HB_DIRECTION_LTR);
    // Fills in only what is still unset, here script and language, so the direction chosen above
    // stays.
    hb_buffer_guess_segment_properties(b);
    hb_shape(handles_->font, b, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(b, &count);
    out.reserve(count);
    // After shaping, `codepoint` holds a glyph index, no longer a character. The count can differ
    // from the text's length, as with ligatures, so `cluster` is the way back to the text.
    for (unsigned i = 0; i < count; ++i)
        out.push_back({info[i].codepoint, info[i].cluster, static_cast<float>(pos[i].x_advance) / 64.f,
                       static_cast<float>(pos[i].x_offset) / 64.f,
                       static_cast<float>(pos[i].y_offset) / 64.f});
}

bool FontFace::render(std::uint32_t glyph, int pixels, GlyphBitmap& out) {
    setPixels(pixels);
    FT_Face face = handles_->face;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    // The copy below takes one byte as one pixel, so other bitmap formats are refused.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    // Copied row by row because the bitmap's rows may be padded: `pitch` is the step between them,
    // while the output is packed to `width`.
    for (int y = 0; y < out.height; ++y)
        std::copy_n(bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch, out.width,
                    out.coverage.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
    return true;
}

}  // namespace runtime::ui
