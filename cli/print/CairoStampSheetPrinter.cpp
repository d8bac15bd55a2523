/*
 * Draws a sheet of stamps as a one-page PDF held in memory, laid out in millimetres from the
 * page's top left corner. The title goes on first, then for each stamp its picture, its crop marks
 * and its name below them. Each picture is first turned into a cairo image, while cairo hands the
 * finished PDF bytes to a callback that gathers them in a vector. One stamp that cannot be drawn
 * fails the whole sheet.
 */
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "cli/StampSheet.h"

namespace tarvena {
namespace {

// A PDF surface is measured in points, 72 to the inch of 25.4 mm, so a 210 mm wide page is about
// 595.3 points.
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kMarkGap = 2.0, kMarkLength = 5.0;  // crop marks stand off the stamp's edges
constexpr double kNameSize = 3.2, kTitleSize = 5.0;  // text heights, mm

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Cairo's pixels are premultiplied ARGB in native order, one word a pixel.
Surface imageOf(const runtime::Picture& picture) {
    Surface image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height),
                  cairo_surface_destroy);
    // Cairo reports failure through a surface's status, not a null pointer, so the failed surface
    // goes back for pdf() to check.
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return image;
    cairo_surface_flush(image.get());
    unsigned char* data = cairo_image_surface_get_data(image.get());
    const int stride = cairo_image_surface_get_stride(image.get());
    for (int y = 0; y < picture.height; ++y) {
        // Rows are found by cairo's stride, which may be wider than the picture; the source rows
        // are packed at four bytes a pixel.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        const std::uint8_t* src = picture.rgba.data() + static_cast<std::size_t>(y) * picture.width * 4;
        for (int x = 0; x < picture.width; ++x, src += 4) {
            const std::uint32_t a = src[3];
            // Adding 127 rounds the division to nearest: colour 200 at alpha 128 gives (25600 +
            // 127) / 255 = 100.
            const auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = a << 24 | pre(src[0]) << 16 | pre(src[1]) << 8 | pre(src[2]);
        }
    }
    cairo_surface_mark_dirty(image.get());
    return image;
}

// Gives each of the four corners two marks; at the top left they run from 2 to 7 mm left of the
// corner and from 2 to 7 mm above it.
void cropMarks(cairo_t* cr, const SheetStamp& s) {
    const double left = s.x, right = s.x + s.width, top = s.y, bottom = s.y + s.height;
    for (double x : {left, right}) {
        const double out = x == left ? -1 : 1;
        for (double y : {top, bottom}) {
            const double down = y == top ? -1 : 1;
            // One mark along each side's line, outside the stamp, so a cut along them misses the design.
            cairo_move_to(cr, x + out * kMarkGap, y);
            cairo_line_to(cr, x + out * (kMarkGap + kMarkLength), y);
            cairo_move_to(cr, x, y + down * kMarkGap);
            cairo_line_to(cr, x, y + down * (kMarkGap + kMarkLength));
        }
    }
    cairo_set_line_width(cr, 0.15);
    cairo_stroke(cr);
}

void centredText(cairo_t* cr, const std::string& text, double centreX, double baseline, double size) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // Centres the ink itself: x_bearing is the gap between the pen's start and the first ink, so
    // it is taken off too.
    cairo_move_to(cr, centreX - extents.width / 2 - extents.x_bearing, baseline);
    cairo_show_text(cr, text.c_str());
}

// Cairo may call this many times for one document, so each piece is added at the end.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

class CairoStampSheetPrinter final : public StampSheetPrinter {
public:
    // The printer is the program's one user of cairo and the fonts: their caches go with it, so
    // nothing it made outlives it (a leak checker sees the program end clean).
    ~CairoStampSheetPrinter() override {
        // Cairo goes first because its cached fonts still hold fontconfig objects. No cairo object
        // may be alive here; those of pdf() are locals, already released.
        cairo_debug_reset_static_data();
        FcFini();
    }

    runtime::Result<std::vector<std::uint8_t>> pdf(const StampSheet& sheet) override {
        // Declared before the surface so that it is destroyed after it: on an early return the
        // surface still writes to it while closing.
        std::vector<std::uint8_t> bytes;
        Surface page(cairo_pdf_surface_create_for_stream(append, &bytes, sheet.pageWidth * kPointsPerMm,
                                                         sheet.pageHeight * kPointsPerMm),
                     cairo_surface_destroy);
        Context cr(cairo_create(page.get()), cairo_destroy);
        // From here on positions, text sizes and line widths are in millimetres.
        cairo_scale(cr.get(), kPointsPerMm, kPointsPerMm);
        cairo_select_font_face(cr.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_source_rgb(cr.get(), 0, 0, 0);
        double top = sheet.pageHeight;
        for (const auto& s : sheet.stamps) top = std::min(top, s.y);
        // Sets the title midway between the page's top and the highest stamp: with that stamp at
        // 30 mm, the baseline is at about 16.7 mm. Without stamps it lands mid-page.
        centredText(cr.get(), sheet.title, sheet.pageWidth / 2, top / 2 + kTitleSize / 3, kTitleSize);
        for (const auto& s : sheet.stamps) {
            if (!s.design.wellFormed()) return runtime::Error{"cannot draw the stamp " + s.name};
            Surface image = imageOf(s.design);
            if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS)
                return runtime::Error{"cannot draw the stamp " + s.name + ": " +
                                      cairo_status_to_string(cairo_surface_status(image.get()))};
            cairo_save(cr.get());
            cairo_translate(cr.get(), s.x, s.y);
            // One unit becomes one picture pixel, so the picture fills the stamp's size exactly;
            // the restore below brings millimetres back.
            cairo_scale(cr.get(), s.width / s.design.width, s.height / s.design.height);
            cairo_set_source_surface(cr.get(), image.get(), 0, 0);
            cairo_paint(cr.get());
            cairo_restore(cr.get());
            cairo_set_source_rgb(cr.get(), 0, 0, 0);
            cropMarks(cr.get(), s);
            centredText(cr.get(), s.name, s.x + s.width / 2,
                        s.y + s.height + kMarkGap + kMarkLength + kNameSize, kNameSize);
        }
        cairo_show_page(cr.get());
        cr.reset();
        // Finishing writes the rest of the PDF through append(), so both the status and the bytes
        // are complete only after it.
        cairo_surface_finish(page.get());
        if (const auto status = cairo_surface_status(page.get()); status != CAIRO_STATUS_SUCCESS)
            return runtime::Error{std::string("cannot make the stamp sheet: ") +
                                  cairo_status_to_string(status)};
        return bytes;
    }
};

}  // namespace
}  // namespace tarvena

extern "C" tarvena::StampSheetPrinter* tarvena_stamp_sheet_printer() {
    return new tarvena::CairoStampSheetPrinter();
}
