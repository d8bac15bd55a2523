/*
 * Encodes through a libspng context that writes to memory. The options and the header are set
 * before spng_encode_image, which works from them; the finished buffer is then taken from the
 * context and copied into a vector.
 */
#include "platform/image/PngEncoder.h"

#include <spng.h>

#include <cstdlib>
#include <memory>

namespace runtime {

namespace {

struct ContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

}  // namespace

std::vector<std::uint8_t> PngEncoder::encode(const Picture& picture, PngEffort effort) {
    if (!picture.wellFormed()) return {};
    std::unique_ptr<spng_ctx, ContextDeleter> ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) return {};
    if (spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1) != 0) return {};
    if (effort == PngEffort::Fastest) {
        // One row filter instead of trying all five per row, and the quickest deflate level.
        if (spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP) != 0) return {};
        if (spng_set_option(ctx.get(), SPNG_IMG_COMPRESSION_LEVEL, 1) != 0) return {};
    }

    // Fields left at zero mean the standard compression and filter methods and no interlacing.
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(picture.width);
    ihdr.height = static_cast<std::uint32_t>(picture.height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    if (spng_set_ihdr(ctx.get(), &ihdr) != 0) return {};

    // The const_cast is safe: libspng only reads the source pixels.
    void* pixels = const_cast<std::uint8_t*>(picture.rgba.data());
    // SPNG_FMT_PNG says the pixels already have the layout set in the header, so the length must
    // be width * height * 4. Finalizing also writes the end chunk, without which the file would be
    // incomplete.
    if (spng_encode_image(ctx.get(), pixels, picture.rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0) {
        return {};
    }
    std::size_t size = 0;
    int error = 0;
    // The caller owns this buffer once it is handed over, and it comes from malloc, hence
    // std::free.
    std::unique_ptr<void, decltype(&std::free)> buffer(spng_get_png_buffer(ctx.get(), &size, &error),
                                                       &std::free);
    if (!buffer || error != 0) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(buffer.get());
    return {bytes, bytes + size};
}

}  // namespace runtime
