/*
 * Draws a stamp as RGBA pixels from its index alone, so the same index gives the same picture. The
 * index sets the size, the colours and one of seven figures; a single pass over the pixels then
 * picks each one's colour from perforation holes, paper, frame, field or figure.
 */
#include "server/StampPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace tarvena {

namespace {

struct Colour {
    std::uint8_t r, g, b;
};

// Converts hue, saturation and value to RGB. Hue counts in turns and wraps, so 1.25 equals 0.25;
// it must not be negative. For (0.5, 0.25, 0.95), h is 3, c and x are 0.2375 and m is 0.7125,
// which gives 181, 242, 242.
Colour fromHue(double hue, double saturation, double value) {
    const double h = std::fmod(hue, 1.0) * 6.0;
    const double c = value * saturation;
    const double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
    const double m = value - c;
    std::array<double, 3> rgb{};
    switch (static_cast<int>(h)) {
        case 0:
            rgb = {c, x, 0};
            break;
        case 1:
            rgb = {x, c, 0};
            break;
        case 2:
            rgb = {0, c, x};
            break;
        case 3:
            rgb = {0, x, c};
            break;
        case 4:
            rgb = {x, 0, c};
            break;
        default:
            rgb = {c, 0, x};
            break;
    }
    auto channel = [m](double v) {
        return static_cast<std::uint8_t>(std::clamp((v + m) * 255.0, 0.0, 255.0));
    };
    return {channel(rgb[0]), channel(rgb[1]), channel(rgb[2])};
}

// u and v run from -1 to 1 across the stamp's inner field, v growing downwards.
bool insideShape(std::size_t shape, double u, double v) {
    const double r2 = u * u + v * v;
    switch (shape) {
        case 0:
            return r2 < 0.45;  // disc
        case 1:
            // The tip is at v = -0.7, and the half width grows to 1.3 * 0.6 = 0.78 at the base.
            return v >= -0.7 && v <= 0.6 && std::fabs(u) <= (v + 0.7) * 0.6;  // triangle
        case 2:
            return std::fabs(u) + std::fabs(v) < 0.75;  // diamond
        case 3:
            return r2 > 0.2 && r2 < 0.5;  // ring
        case 4: {                         // sun with rays
            // Adding pi moves the angle to 0 to 2 pi, so fmod sees no negative values. Each
            // twelfth of the circle starts with a ray 0.12 radians wide.
            const double angle = std::atan2(v, u) + std::numbers::pi;
            return r2 < 0.12 || (r2 < 0.6 && std::fmod(angle, std::numbers::pi / 6.0) < 0.12);
        }
        case 5:  // house: body and roof
            return (std::fabs(u) < 0.5 && v > 0.0 && v < 0.65) ||
                   (v <= 0.0 && v > -0.6 && std::fabs(u) < (v + 0.6) * 1.1);
        default:
            // Bands are 0.25 high and every second one is filled. floor matters above v = -1: at
            // -1.2 it gives -1, which is left empty, where a plain cast would give 0 and fill it.
            return static_cast<int>(std::floor((v + 1.0) * 4.0)) % 2 == 0 && std::fabs(u) < 0.7;  // stripes
    }
}

// Six numbered cases and the default; index % 7 reaches 6, the stripes.
constexpr std::size_t kShapes = 7;

}  // namespace

runtime::Picture StampPainter::paint(std::size_t index) {
    // Widths run from 200 to 320; index 1 gives 253 by 316. The widest, 320, comes to exactly 400
    // high.
    const int width = 200 + static_cast<int>((index * 53) % 121);
    const int height = std::min(400, width * 5 / 4);
    const double hue = static_cast<double>(index) * 0.137;
    const Colour table{60, 60, 66};
    const Colour paper{246, 242, 232};
    const Colour frame = fromHue(hue, 0.75, 0.55);
    const Colour field = fromHue(hue + 0.5, 0.25, 0.95);
    const Colour figure = fromHue(hue + 0.25, 0.8, 0.8);
    const std::size_t shape = index % kShapes;

    const int perforation = 9;  // spacing of the holes along the edges
    const int margin = 16;      // paper between the holes and the frame
    const int frameWidth = 6;

    runtime::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);

    // Holes are half-discs cut into each edge, centred on the edge line every `perforation` pixels;
    // one reaches `kHoleDepth` pixels in, so only the pixels that near an edge are looked at.
    constexpr int kHoleDepth = 2;
    auto isHole = [&](int x, int y) {
        auto near = [&](int along, int across) {
            // Integer division finds the hole's cell: pixels 0 to 8 have their centre at 4, 9 to
            // 17 at 13. The limit is 81 / 9 = 9, so on the edge line pixels 2 to 6 are cut.
            const int centre = (along / perforation) * perforation + perforation / 2;
            const int d = along - centre;
            return d * d + across * across < (perforation * perforation) / 9;
        };
        return near(x, y) || near(x, height - 1 - y) || near(y, x) || near(y, width - 1 - x);
    };
    // Ties the depth to the spacing: 2 * 2 is under 9 and 3 * 3 is not. If only `perforation`
    // changed, the shortcut in the loop could clip holes or test pixels for nothing.
    static_assert(kHoleDepth * kHoleDepth < (perforation * perforation) / 9 &&
                  (kHoleDepth + 1) * (kHoleDepth + 1) >= (perforation * perforation) / 9);

    const int innerLeft = margin + frameWidth;
    const int innerTop = margin + frameWidth;
    const int innerWidth = width - 2 * innerLeft;
    const int innerHeight = height - 2 * innerTop;
    // The shape's coordinates of each column and row, worked out once.
    std::vector<double> us(static_cast<std::size_t>(width)), vs(static_cast<std::size_t>(height));
    // Column innerLeft maps to -1 and the far side approaches 1. Columns outside the field get
    // values beyond that range, which are not used.
    for (int x = 0; x < width; ++x)
        us[static_cast<std::size_t>(x)] = 2.0 * (x - innerLeft) / innerWidth - 1.0;
    // The field is taller than wide, 206 to 156 pixels at the smallest size, so v is stretched to
    // run from -1.2 to 1.2 and a disc looks nearly round.
    for (int y = 0; y < height; ++y)
        vs[static_cast<std::size_t>(y)] = (2.0 * (y - innerTop) / innerHeight - 1.0) * 1.2;
    std::uint8_t* pixel = picture.rgba.data();
    for (int y = 0; y < height; ++y) {
        // Worked out once per row, so that most pixels skip the four distance tests in isHole().
        const bool nearTopOrBottom = y <= kHoleDepth || height - 1 - y <= kHoleDepth;
        const bool inFrameRows = y >= margin && y < height - margin;
        const bool inInnerRows = y >= innerTop && y < height - innerTop;
        for (int x = 0; x < width; ++x, pixel += 4) {
            Colour colour = paper;
            // Holes are tested first and win over paper; they end well inside the 16 pixel margin
            // and never touch the frame.
            if ((nearTopOrBottom || x <= kHoleDepth || width - 1 - x <= kHoleDepth) && isHole(x, y)) {
                colour = table;
            } else if (inFrameRows && x >= margin && x < width - margin) {
                colour = frame;
                if (inInnerRows && x >= innerLeft && x < width - innerLeft)
                    colour =
                        insideShape(shape, us[static_cast<std::size_t>(x)], vs[static_cast<std::size_t>(y)])
                            ? figure
                            : field;
            }
            pixel[0] = colour.r;
            pixel[1] = colour.g;
            pixel[2] = colour.b;
            pixel[3] = 255;
        }
    }
    return picture;
}

}  // namespace tarvena
