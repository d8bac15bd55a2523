/*
 * Fills a camera's render target once per render() call. The host's painter goes first; if there
 * is none, or it declines, the target gets the device camera's picture or else the plain
 * background colour. A camera without a well-formed target draws nothing.
 */
#include "platform/core/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/CameraPainter.h"
#include "platform/core/World.h"

namespace runtime {

namespace {

std::uint8_t channel(float v) {
    // Clamped before scaling, so an out-of-range colour cannot wrap around in the byte; 0.5
    // becomes 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

void fill(Picture& picture, const glm::vec3& colour) {
    const std::uint8_t pixel[4] = {channel(colour.r), channel(colour.g), channel(colour.b), 0xff};
    for (std::size_t i = 0; i + 4 <= picture.rgba.size(); i += 4)
        std::copy(pixel, pixel + 4, &picture.rgba[i]);
}

// The source scaled to cover the whole target, centred, the overhang cut off (as a phone shows
// its camera behind the AR view); nearest pixel.
void cover(const Picture& source, Picture& target) {
    // The larger ratio leaves no bare edge: 640x480 onto 1080x1920 gives max(1.6875, 4) = 4, so
    // only 270 of the 640 source columns are seen.
    const double scale = std::max(static_cast<double>(target.width) / source.width,
                                  static_cast<double>(target.height) / source.height);
    auto sourceIndex = [scale](int i, int targetSide, int sourceSide) {
        // Maps the pixel's centre, measured from the middle of both pictures. In that example x =
        // 0 gives -539.5 / 4 + 320 = 185.125, so column 185. The clamp keeps rounding at the edges
        // inside the source.
        const double s = (i + 0.5 - targetSide / 2.0) / scale + sourceSide / 2.0;
        return std::clamp(static_cast<int>(std::floor(s)), 0, sourceSide - 1);
    };
    // The column mapping is the same for every row, so it is worked out once.
    std::vector<int> columns(static_cast<std::size_t>(target.width));
    for (int x = 0; x < target.width; ++x)
        columns[static_cast<std::size_t>(x)] = sourceIndex(x, target.width, source.width);
    for (int y = 0; y < target.height; ++y) {
        const std::uint8_t* row =
            source.rgba.data() +
            static_cast<std::size_t>(sourceIndex(y, target.height, source.height)) * source.width * 4;
        std::uint8_t* out = target.rgba.data() + static_cast<std::size_t>(y) * target.width * 4;
        for (int x = 0; x < target.width; ++x) {
            const std::uint8_t* p = row + static_cast<std::size_t>(columns[static_cast<std::size_t>(x)]) * 4;
            std::copy(p, p + 3, out + static_cast<std::size_t>(x) * 4);
            out[static_cast<std::size_t>(x) * 4 + 3] = 0xff;  // the screen is opaque
        }
    }
}

}  // namespace

void Camera::awoken() {
    world().addCamera(*this);
}

void Camera::render() {
    if (!targetTexture || !targetTexture->colour.wellFormed()) return;
    // A painter that returns false falls through to the background below.
    if (auto* painter = world().service<CameraPainter>(); painter && painter->paint(*this, *targetTexture))
        return;
    const auto& picture = world().tracker().camera().picture();
    if (showsDeviceCamera && picture && picture->wellFormed())
        cover(*picture, targetTexture->colour);
    else
        fill(targetTexture->colour, backgroundColor);
}

}  // namespace runtime
