#pragma once

#include <spng.h>
#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace runtime::test {

inline std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void putBigEndian32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// The IHDR chunk always follows the 8-byte signature: length (4), "IHDR" (4), width, height, ... and
// its CRC over type and data at byte 29. The CRC is recomputed so the lie passes the checksum.
inline std::vector<std::uint8_t> withPngSides(std::vector<std::uint8_t> png, std::uint32_t width,
                                              std::uint32_t height) {
    putBigEndian32(png, 16, width);
    putBigEndian32(png, 20, height);
    putBigEndian32(png, 29, crc32(png.data() + 12, 17));
    return png;
}

// Rewrites the sides in the frame header (FFC0 baseline or FFC2 progressive: length, precision,
// height, width).
inline std::vector<std::uint8_t> withJpegSides(std::vector<std::uint8_t> jpeg, std::uint16_t width,
                                               std::uint16_t height) {
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            return jpeg;
        }
    }
    throw std::runtime_error("no baseline or progressive frame header");
}

// A progressive JPEG of an RGBA picture with 4:4:4 chroma, as some cameras and sites write them.
inline std::vector<std::uint8_t> progressiveJpeg(const std::vector<std::uint8_t>& rgba, int width,
                                                 int height) {
    void* handle = tjInitCompress();
    unsigned char* raw = nullptr;
    unsigned long size = 0;
    const int status = tjCompress2(handle, rgba.data(), width, 0, height, TJPF_RGBA, &raw, &size, TJSAMP_444,
                                   90, TJFLAG_PROGRESSIVE);
    tjDestroy(handle);
    if (status != 0 || !raw) throw std::runtime_error("cannot encode a progressive JPEG");
    std::vector<std::uint8_t> bytes(raw, raw + size);
    tjFree(raw);
    return bytes;
}

// Offset of the first IDAT chunk's data (after its length and type).
inline std::size_t firstIdatData(const std::vector<std::uint8_t>& png) {
    const std::array<std::uint8_t, 4> idat{'I', 'D', 'A', 'T'};
    const auto it = std::search(png.begin(), png.end(), idat.begin(), idat.end());
    if (it == png.end()) throw std::runtime_error("no IDAT");
    return static_cast<std::size_t>(it - png.begin()) + 4;
}

// The same PNG with all image data in one chunk, as some encoders write it. Chunks are walked from the
// signature; the data of every IDAT is joined and the checksum recomputed.
inline std::vector<std::uint8_t> withOneImageDataChunk(const std::vector<std::uint8_t>& png) {
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> out(png.begin(), png.begin() + 33);  // signature and IHDR
    for (std::size_t at = 33; at + 12 <= png.size();) {
        const std::size_t length = std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 |
                                   std::size_t{png[at + 2]} << 8 | png[at + 3];
        if (std::equal(png.begin() + at + 4, png.begin() + at + 8, "IDAT")) {
            data.insert(data.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
        }
        at += 12 + length;
    }
    const std::size_t chunk = out.size();
    out.resize(chunk + 8);
    putBigEndian32(out, chunk, static_cast<std::uint32_t>(data.size()));
    std::copy_n("IDAT", 4, out.begin() + chunk + 4);
    out.insert(out.end(), data.begin(), data.end());
    const std::size_t crc = out.size();
    out.resize(crc + 4);
    putBigEndian32(out, crc, crc32(out.data() + chunk + 4, data.size() + 4));
    out.insert(out.end(), png.end() - 12, png.end());  // IEND
    return out;
}

// Encodes the rows with the encoder's header and chunks as set, and frees it.
inline std::vector<std::uint8_t> encodedRows(spng_ctx* ctx, std::vector<std::uint8_t> rows) {
    std::vector<std::uint8_t> bytes;
    if (spng_encode_image(ctx, rows.data(), rows.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0) {
        std::size_t size = 0;
        int error = 0;
        auto* buffer = static_cast<std::uint8_t*>(spng_get_png_buffer(ctx, &size, &error));
        if (buffer) bytes.assign(buffer, buffer + size);
        std::free(buffer);
    }
    spng_ctx_free(ctx);
    if (bytes.empty()) throw std::runtime_error("cannot encode the PNG");
    return bytes;
}

// A 3x1 palette PNG whose transparency chunk makes entry 0 clear and entry 1 half opaque: the kind of
// picture where alpha exists only if the decoder applies that chunk.
inline std::vector<std::uint8_t> paletteWithTransparency() {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = 3;
    ihdr.height = 1;
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_INDEXED;
    spng_set_ihdr(ctx, &ihdr);
    spng_plte plte{};
    plte.n_entries = 3;
    plte.entries[0] = {10, 20, 30, 0};
    plte.entries[1] = {200, 100, 50, 0};
    plte.entries[2] = {1, 2, 3, 0};
    spng_set_plte(ctx, &plte);
    spng_trns trns{};
    trns.n_type3_entries = 2;
    trns.type3_alpha[0] = 0;
    trns.type3_alpha[1] = 128;
    spng_set_trns(ctx, &trns);
    return encodedRows(ctx, {0, 1, 2});
}

// A PNG of rows exactly as the header says they are stored (any bit depth and colour type): a
// 1-bit picture costs an eighth of a byte a pixel in the file and four bytes once decoded.
inline std::vector<std::uint8_t> pngOfRows(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth,
                                           std::uint8_t colourType, const std::vector<std::uint8_t>& rows) {
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = width;
    ihdr.height = height;
    ihdr.bit_depth = bitDepth;
    ihdr.color_type = colourType;
    spng_set_ihdr(ctx, &ihdr);
    return encodedRows(ctx, rows);
}

}  // namespace runtime::test
