/*
 * Resizes RGBA pixels with stb_image_resize, using one factor for both sides; if the resize fails,
 * the picture goes back at its original size.
 */
#include "platform/image/PictureScaler.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

namespace runtime {

Picture PictureScaler::fit(Picture picture, int side) {
    if (side <= 0 || !picture.wellFormed()) return picture;
    const int longer = std::max(picture.width, picture.height);
    if (longer <= side) return picture;
    const double scale = static_cast<double>(side) / longer;
    Picture out;
    // The lower bound keeps a thin picture from losing a side: 1000x2 fitted to 100 gives a height
    // of 0.2, rounded to 0 and raised to 1.
    out.width = std::clamp(static_cast<int>(std::lround(picture.width * scale)), 1, side);
    out.height = std::clamp(static_cast<int>(std::lround(picture.height * scale)), 1, side);
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    if (!stbir_resize_uint8(picture.rgba.data(), picture.width, picture.height, 0, out.rgba.data(), out.width,
                            out.height, 0, 4))
        return picture;
    return out;
}

}  // namespace runtime
