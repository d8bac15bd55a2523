#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/files/FileReader.h"
#include "platform/image/PictureDecoder.h"

namespace runtime::test {

// One of the app's stamp designs as packaged (assets/stamps/NAME.png), for fixtures made from the
// real content.
inline Picture stampDesign(const std::string& name) {
    const auto file = std::filesystem::path(TARVENA_SOURCE_DIR) / "assets/stamps" / (name + ".png");
    auto bytes = readFileBytes(file, std::size_t{16} << 20);
    if (!bytes) throw std::runtime_error(bytes.error().message);
    auto decoded = PictureDecoder::decode(*bytes);
    if (!decoded) throw std::runtime_error(name + ": " + decoded.error().message);
    return std::move(*decoded);
}

// The mean difference of two pictures' colour channels over all their pixels; 255 when their
// sides differ.
inline double meanColourDifference(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return 255;
    double sum = 0;
    for (std::size_t at = 0; at < a.rgba.size(); at += 4)
        for (std::size_t k = 0; k < 3; ++k) sum += std::abs(int{a.rgba[at + k]} - int{b.rgba[at + k]});
    return sum / (static_cast<double>(a.rgba.size()) / 4 * 3);
}

}  // namespace runtime::test
