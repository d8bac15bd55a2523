#pragma once

// libjpeg's header takes FILE and size_t from the C headers before it.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/core/Picture.h"

namespace runtime::test {

// How a print file stores its inks: as CMYK or as YCCK (CMYK coded as YCbCr is, which needs the
// Adobe segment to be told apart), with the Adobe segment or without.
struct PrintJpegForm {
    J_COLOR_SPACE space = JCS_YCCK;
    bool adobe = true;
    bool progressive = false;
};

// The inks of an RGBA picture, one plain separation (black takes the darkest share, the colours
// the rest), written by libjpeg as a print program writes them: with the Adobe segment each ink is
// stored inverted, 255 for none.
inline std::vector<std::uint8_t> printJpeg(const Picture& picture, PrintJpegForm form, int quality = 95) {
    std::vector<std::uint8_t> inks(picture.rgba.size());
    for (std::size_t at = 0; at + 4 <= inks.size(); at += 4) {
        const int r = picture.rgba[at], g = picture.rgba[at + 1], b = picture.rgba[at + 2];
        const int black = 255 - std::max({r, g, b});
        const auto ink = [&](int primary) {
            return black == 255 ? 0 : (255 - primary - black) * 255 / (255 - black);
        };
        const int values[4] = {ink(r), ink(g), ink(b), black};
        for (int k = 0; k < 4; ++k)
            inks[at + k] = static_cast<std::uint8_t>(form.adobe ? 255 - values[k] : values[k]);
    }

    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(picture.width);
    cinfo.image_height = static_cast<JDIMENSION>(picture.height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, form.space);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.write_Adobe_marker = form.adobe ? TRUE : FALSE;
    if (form.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = inks.data() + static_cast<std::size_t>(cinfo.next_scanline) * picture.width * 4;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

}  // namespace runtime::test
