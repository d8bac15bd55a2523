#include "platform/image/PngDecoder.h"

#include <spng.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/image/PictureSideCheck.h"

namespace runtime {

namespace {

struct ContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

// Ancillary chunks (text, colour profiles, EXIF) are kept in memory by the decoder; a stamp picture
// needs none of any size, so a file cannot make us hold more than this however it is built.
constexpr std::size_t kMaxChunkBytes = 1 << 20;
constexpr std::size_t kMaxChunkCacheBytes = 4 << 20;

Error failure(int code) {
    if (code == SPNG_IO_EOF) return Error{"PNG: truncated, the file ends early"};
    return Error{std::string("PNG: ") + spng_strerror(code)};
}

// Width and height as the header states them; only called once the decoder has accepted the
// signature and the IHDR chunk's place, so the fixed offsets hold.
std::uint32_t headerValue(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::uint32_t{bytes[offset]} << 24 | std::uint32_t{bytes[offset + 1]} << 16 |
           std::uint32_t{bytes[offset + 2]} << 8 | std::uint32_t{bytes[offset + 3]};
}

}  // namespace

Result<Picture> PngDecoder::decode(std::span<const std::uint8_t> bytes, PictureLimits limits) {
    if (bytes.empty()) return Error{"PNG: no data"};
    std::unique_ptr<spng_ctx, ContextDeleter> ctx(spng_ctx_new(0));
    if (!ctx) return Error{"PNG: cannot start the decoder"};

    const auto side = static_cast<std::uint32_t>(std::max(limits.maxSide, 1));
    spng_set_image_limits(ctx.get(), side, side);
    spng_set_chunk_limits(ctx.get(), kMaxChunkBytes, kMaxChunkCacheBytes);
    spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
    if (int rc = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()); rc != 0) return failure(rc);

    spng_ihdr ihdr{};
    if (int rc = spng_get_ihdr(ctx.get(), &ihdr); rc != 0) {
        if ((rc == SPNG_EUSER_WIDTH || rc == SPNG_EUSER_HEIGHT) && bytes.size() >= 24) {
            if (auto sides = checkPictureSides("PNG", headerValue(bytes, 16), headerValue(bytes, 20), limits);
                !sides) {
                return sides.error();
            }
        }
        return failure(rc);
    }
    if (auto sides = checkPictureSides("PNG", ihdr.width, ihdr.height, limits); !sides) return sides.error();
    if (auto pixels = checkPicturePixels("PNG", ihdr.width, ihdr.height, limits); !pixels) {
        // A JPEG as large may be decoded at a reduced size; a PNG never can.
        if (limits.fitSide > 0) return Error{pixels.error().message + " (a PNG is decoded at its full size)"};
        return pixels.error();
    }

    std::size_t size = 0;
    if (int rc = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size); rc != 0) return failure(rc);
    const std::size_t expected = std::size_t{ihdr.width} * std::size_t{ihdr.height} * 4;
    if (size != expected) return Error{"PNG: unexpected decoded size"};

    DecodeBudget::Lease lease;
    if (limits.budget) {
        auto leased = limits.budget->lease(size);
        if (!leased) return Error{"PNG: " + leased.error().message};
        lease = std::move(*leased);
    }

    Picture picture;
    picture.width = static_cast<int>(ihdr.width);
    picture.height = static_cast<int>(ihdr.height);
    picture.rgba.resize(size);
    if (int rc = spng_decode_image(ctx.get(), picture.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
        rc != 0) {
        return failure(rc);
    }
    // The decoder stops once the compressed stream ends, before the checksum of the last image chunk;
    // reading on to the end is what proves the file whole and undamaged.
    if (int rc = spng_decode_chunks(ctx.get()); rc != 0) return failure(rc);
    return picture;
}

}  // namespace runtime
