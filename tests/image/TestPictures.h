#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/Picture.h"

namespace runtime::test {

// Smooth colour ramps: what JPEG keeps well, so a round trip can be held to a tight tolerance.
inline Picture gradientPicture(int width, int height) {
    Picture picture{width, height, {}};
    picture.rgba.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.rgba.push_back(static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1)));
            picture.rgba.push_back(static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1)));
            picture.rgba.push_back(static_cast<std::uint8_t>(128 + (x - y) / 4));
            picture.rgba.push_back(255);
        }
    }
    return picture;
}

// Every byte random, alpha included: a lossless codec must give back exactly this.
inline Picture noisePicture(int width, int height, unsigned seed = 7) {
    std::mt19937 random(seed);
    Picture picture{width, height, {}};
    picture.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (auto& byte : picture.rgba) byte = static_cast<std::uint8_t>(random());
    return picture;
}

inline Picture solidPicture(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Picture picture{width, height, {}};
    for (int i = 0; i < width * height; ++i) picture.rgba.insert(picture.rgba.end(), {r, g, b, 255});
    return picture;
}

}  // namespace runtime::test
