/*
 * Rearranges whole pixels so that a stored picture appears the right way up. Orientations 2 to 4
 * are built from two in-place steps, reversing each row and reversing the order of the rows, while
 * 5 to 8 share one transposing copy steered by two flags. The helpers index the buffer from the
 * picture's sides without checking it, so upright() turns away an ill-formed picture before
 * calling them.
 */
#include "platform/image/PictureOrientation.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace runtime {

namespace {

using Pixel = std::uint32_t;  // the four bytes of one RGBA pixel, moved as one

Pixel pixelAt(const Picture& picture, std::size_t index) {
    // Copied with memcpy because the buffer holds bytes: reading it through a Pixel pointer would
    // break the aliasing rules.
    Pixel pixel;
    std::memcpy(&pixel, picture.rgba.data() + index * 4, 4);
    return pixel;
}

void setPixel(Picture& picture, std::size_t index, Pixel pixel) {
    std::memcpy(picture.rgba.data() + index * 4, &pixel, 4);
}

void mirrorRows(Picture& picture) {
    const auto w = static_cast<std::size_t>(picture.width);
    for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y) {
        // Stopping at half the width swaps each pair once; going on would swap them back. In an
        // odd width the middle column stays put.
        for (std::size_t x = 0; x < w / 2; ++x) {
            const Pixel left = pixelAt(picture, y * w + x);
            setPixel(picture, y * w + x, pixelAt(picture, y * w + w - 1 - x));
            setPixel(picture, y * w + w - 1 - x, left);
        }
    }
}

void flipRows(Picture& picture) {
    const auto row = static_cast<std::size_t>(picture.width) * 4;
    auto* data = picture.rgba.data();
    // The height must be at least 1, or the unsigned subtraction would wrap. With 3 rows, 0 and 2
    // are swapped and row 1 stays.
    for (std::size_t top = 0, bottom = static_cast<std::size_t>(picture.height) - 1; top < bottom;
         ++top, --bottom) {
        std::swap_ranges(data + top * row, data + (top + 1) * row, data + bottom * row);
    }
}

// Orientations 5 to 8: the stored rows become the seen columns. `rowToRight` says whether the
// stored first row is seen on the right, `columnToBottom` whether the stored first column is seen
// at the bottom.
Picture transposed(const Picture& picture, bool rowToRight, bool columnToBottom) {
    const auto w = static_cast<std::size_t>(picture.width);
    const auto h = static_cast<std::size_t>(picture.height);
    Picture seen;
    seen.width = picture.height;
    seen.height = picture.width;
    seen.rgba.resize(picture.rgba.size());
    for (std::size_t y = 0; y < h; ++y) {
        const std::size_t seenX = rowToRight ? h - 1 - y : y;
        for (std::size_t x = 0; x < w; ++x) {
            const std::size_t seenY = columnToBottom ? w - 1 - x : x;
            // The stride of the new picture is h, its width. For a stored 3x2 picture under
            // orientation 6, the first pixel goes to index 1, the top right, and the last one (x
            // 2, y 1) to index 2 * 2 + 0 = 4, the bottom left.
            setPixel(seen, seenY * h + seenX, pixelAt(picture, y * w + x));
        }
    }
    return seen;
}

}  // namespace

Picture PictureOrientation::upright(Picture picture, int orientation) {
    if (!picture.wellFormed()) return picture;
    switch (orientation) {
        case 2:
            mirrorRows(picture);
            return picture;
        case 3:
            // Mirroring and flipping together make a half turn; the two steps are independent, so
            // either could come first.
            mirrorRows(picture);
            flipRows(picture);
            return picture;
        case 4:
            flipRows(picture);
            return picture;
        case 5:
            return transposed(picture, false, false);
        case 6:
            return transposed(picture, true, false);
        case 7:
            return transposed(picture, true, true);
        case 8:
            return transposed(picture, false, true);
        default:
            return picture;
    }
}

}  // namespace runtime
