#include "platform/image/JpegDecoder.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/image/JpegMarkers.h"
#include "platform/image/PictureSideCheck.h"

namespace runtime {

namespace {

struct HandleDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

Error failure(std::string reason) {
    // Library messages are kept to one line so that they fit a log line.
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    return Error{"JPEG: " + reason};
}

// Warnings (a truncated stream, a corrupt entropy segment) are fatal: a half-grey stamp is worse than
// none. A progressive picture may have no more than a few hundred scans, so a crafted file cannot make
// the decoder loop for minutes over a small buffer.
constexpr int kDecodeFlags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;

// The strongest of the decoder's cheap reductions (1/2, 1/4, 1/8) that still leaves the longer
// side at least `fitSide`; the full size when nothing is asked or nothing fits.
tjscalingfactor reduction(int width, int height, int fitSide) {
    tjscalingfactor best{1, 1};
    if (fitSide <= 0) return best;
    for (tjscalingfactor candidate : {tjscalingfactor{1, 2}, tjscalingfactor{1, 4}, tjscalingfactor{1, 8}}) {
        if (std::max(TJSCALED(width, candidate), TJSCALED(height, candidate)) < fitSide) break;
        best = candidate;
    }
    return best;
}

// The coefficients of the whole frame: 64 of 2 bytes for every 8x8 block of every component,
// the chroma blocks fewer as the subsampling says.
std::size_t coefficientBytes(int width, int height, int subsampling, int colourspace) {
    const auto blocks = [](int side, int blockSide) {
        return (static_cast<std::size_t>(side) + blockSide - 1) / blockSide;
    };
    const int mcuWidth = tjMCUWidth[subsampling];
    const int mcuHeight = tjMCUHeight[subsampling];
    // Whole MCUs: the luma plane is padded to them, each chroma plane has one block per MCU.
    const std::size_t mcus = blocks(width, mcuWidth) * blocks(height, mcuHeight);
    const std::size_t lumaBlocks = mcus * static_cast<std::size_t>(mcuWidth / 8) * (mcuHeight / 8);
    std::size_t chromaPlanes = 2;
    if (subsampling == TJSAMP_GRAY) chromaPlanes = 0;
    if (colourspace == TJCS_CMYK || colourspace == TJCS_YCCK) chromaPlanes = 3;
    return (lumaBlocks + chromaPlanes * mcus) * 64 * 2;
}

// Print files hold inks, CMYK or YCCK (CMYK coded as YCbCr is), and a screen shows light: each ink
// is taken at its plain value, without the printer's colour profile, C, M and Y each covering its
// share of one primary and K of all three. Files with an Adobe segment store every ink inverted
// (0 is full ink), as the programs that write print files do. Rewrites the CMYK in place as RGBA.
void inksToRgba(std::vector<std::uint8_t>& pixels, bool inverted) {
    for (std::size_t at = 0; at + 4 <= pixels.size(); at += 4) {
        const auto clear = [&](std::size_t k) {  // the share of the paper an ink leaves uncovered
            return inverted ? unsigned{pixels[at + k]} : 255u - pixels[at + k];
        };
        const unsigned paper = clear(3);
        pixels[at] = static_cast<std::uint8_t>((clear(0) * paper + 127) / 255);
        pixels[at + 1] = static_cast<std::uint8_t>((clear(1) * paper + 127) / 255);
        pixels[at + 2] = static_cast<std::uint8_t>((clear(2) * paper + 127) / 255);
        pixels[at + 3] = 255;
    }
}

}  // namespace

Result<Picture> JpegDecoder::decode(std::span<const std::uint8_t> bytes, PictureLimits limits) {
    if (bytes.empty()) return failure("no data");
    std::unique_ptr<void, HandleDeleter> handle(tjInitDecompress());
    if (!handle) return failure("cannot start the decoder");

    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourspace = 0;
    if (tjDecompressHeader3(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &width,
                            &height, &subsampling, &colourspace) != 0) {
        return failure(tjGetErrorStr2(handle.get()));
    }
    // A stream cut before its frame header reads as tables only, with no sides at all.
    if (width <= 0 || height <= 0) return failure("no frame header, the file is truncated or damaged");
    if (auto sides = checkPictureSides("JPEG", width, height, limits); !sides) return sides.error();

    const tjscalingfactor factor = reduction(width, height, limits.fitSide);
    const int scaledWidth = TJSCALED(width, factor);
    const int scaledHeight = TJSCALED(height, factor);
    if (auto pixels = checkPicturePixels("JPEG", scaledWidth, scaledHeight, limits); !pixels)
        return pixels.error();
    const std::size_t pixelBytes =
        static_cast<std::size_t>(scaledWidth) * static_cast<std::size_t>(scaledHeight) * 4;
    const JpegMarkers markers = JpegMarkers::read(bytes);
    std::size_t working = 0;
    if (subsampling >= 0 && subsampling < TJ_NUMSAMP && markers.progressive) {
        working = coefficientBytes(width, height, subsampling, colourspace);
        if (working > limits.maxWorkingBytes) {
            return failure("a progressive " + std::to_string(width) + "x" + std::to_string(height) +
                           " picture needs " + std::to_string(working) + " bytes of coefficients, over the " +
                           std::to_string(limits.maxWorkingBytes) + "-byte limit");
        }
    }
    DecodeBudget::Lease lease;
    if (limits.budget) {
        auto leased = limits.budget->lease(pixelBytes + working);
        if (!leased) return failure(leased.error().message);
        lease = std::move(*leased);
    }

    Picture picture;
    picture.width = scaledWidth;
    picture.height = scaledHeight;
    picture.rgba.resize(pixelBytes);
    // TurboJPEG gives CMYK and YCCK files only as CMYK, four bytes a pixel as RGBA is.
    const bool inks = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
    if (tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()),
                      picture.rgba.data(), scaledWidth, 0, scaledHeight, inks ? TJPF_CMYK : TJPF_RGBA,
                      kDecodeFlags) != 0) {
        return failure(tjGetErrorStr2(handle.get()));
    }
    if (inks) inksToRgba(picture.rgba, markers.adobe);
    return picture;
}

}  // namespace runtime
