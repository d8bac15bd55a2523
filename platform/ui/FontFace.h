#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "platform/files/Result.h"

namespace runtime::ui {

// One glyph of a shaped run, in pixels at the size it was shaped for.
struct ShapedGlyph {
    std::uint32_t glyph = 0;
    std::uint32_t cluster = 0;  // index of the code point it came from
    float advance = 0, offsetX = 0, offsetY = 0;
};

// A glyph's coverage, one byte a pixel, rows top to bottom; `left` and `top` place it from the
// pen on the baseline (top counts up).
struct GlyphBitmap {
    int width = 0, height = 0, left = 0, top = 0;
    std::vector<std::uint8_t> coverage;
};

struct LineMetrics {
    float ascender = 0, lineHeight = 0;  // pixels
};

// A font file opened with FreeType and shaped with HarfBuzz, at any pixel size.
class FontFace {
public:
    // DejaVu Sans from Debian's fonts-dejavu-core: Latin with every accent Spanish needs.
    static std::filesystem::path defaultFile();
    static Result<std::unique_ptr<FontFace>> open(const std::filesystem::path& file);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    static constexpr int kMinPixels = 4, kMaxPixels = 256;
    LineMetrics metrics(int pixels);
    void shape(std::span<const char32_t> text, int pixels, std::vector<ShapedGlyph>& out);
    // False when the font cannot draw that glyph: nothing to show.
    bool render(std::uint32_t glyph, int pixels, GlyphBitmap& out);

private:
    struct Handles;
    explicit FontFace(std::unique_ptr<Handles> handles);
    std::unique_ptr<Handles> handles_;
    int pixels_ = 0;
    void setPixels(int pixels);
};

}  // namespace runtime::ui
