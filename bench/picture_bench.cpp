// Cost of turning a downloaded stamp picture into a DXT1 texture through our decoder and compressor,
// beside the same work done by calling TurboJPEG and stb_dxt directly on the same bytes. The decoder's
// checks (limits, fatal warnings, bounded scans) and the compressor's edge handling must stay cheap.
#include <benchmark/benchmark.h>
#include <stb_dxt.h>
#include <turbojpeg.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "platform/image/Dxt1.h"
#include "platform/image/JpegEncoder.h"
#include "platform/image/PictureDecoder.h"

namespace {

constexpr int kSide = 1024;  // one megapixel

// A gradient with noise on top: smooth enough to look like a photograph, busy enough that the entropy
// decoder and the block compressor do real work.
const std::vector<std::uint8_t>& stampJpeg() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::mt19937 random(42);
        std::uniform_int_distribution<int> noise(-24, 24);
        runtime::Picture picture{kSide, kSide, {}};
        picture.rgba.reserve(std::size_t{kSide} * kSide * 4);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const int base[3] = {x / 4, y / 4, (x + y) / 8};
                for (int c : base)
                    picture.rgba.push_back(static_cast<std::uint8_t>(std::clamp(c + noise(random), 0, 255)));
                picture.rgba.push_back(255);
            }
        }
        auto jpeg = runtime::JpegEncoder::encode(picture, 85);
        if (jpeg.empty()) throw std::runtime_error("cannot encode the bench picture");
        return jpeg;
    }();
    return bytes;
}

// A one-megapixel DXT1 texture: eight bytes for each block of four by four pixels.
constexpr std::size_t kTextureBytes = std::size_t{kSide} * kSide / 2;

std::vector<std::uint8_t> ours(const std::vector<std::uint8_t>& jpeg) {
    const auto decoded = runtime::PictureDecoder::decode(jpeg);
    if (!decoded) throw std::runtime_error(decoded.error().message);
    runtime::Texture texture = runtime::Dxt1::compress(*decoded);
    return std::move(texture.data);
}

// Each side's texture checked, so that neither is optimised away or does less than the other.
void expectTexture(benchmark::State& state, const std::vector<std::uint8_t>& texture) {
    if (texture.size() != kTextureBytes) state.SkipWithError("a texture of the wrong size");
}

// What a caller would write by hand for this one picture: a reused handle, no limits, no checks of the
// stream beyond TurboJPEG's own, sides known to be multiples of 4.
struct Direct {
    Direct() : handle(tjInitDecompress()) {}
    ~Direct() { tjDestroy(handle); }
    Direct(const Direct&) = delete;
    Direct& operator=(const Direct&) = delete;

    std::vector<std::uint8_t> run(const std::vector<std::uint8_t>& jpeg) {
        int width = 0, height = 0, subsampling = 0, colourspace = 0;
        const auto size = static_cast<unsigned long>(jpeg.size());
        if (tjDecompressHeader3(handle, jpeg.data(), size, &width, &height, &subsampling, &colourspace) !=
            0) {
            throw std::runtime_error(tjGetErrorStr2(handle));
        }
        std::unique_ptr<unsigned char[]> rgba(
            new unsigned char[std::size_t(width) * std::size_t(height) * 4]);
        if (tjDecompress2(handle, jpeg.data(), size, rgba.get(), width, 0, height, TJPF_RGBA, 0) != 0) {
            throw std::runtime_error(tjGetErrorStr2(handle));
        }
        std::vector<std::uint8_t> dxt(std::size_t(width / 4) * std::size_t(height / 4) * 8);
        unsigned char block[64];
        unsigned char* out = dxt.data();
        const std::size_t stride = std::size_t(width) * 4;
        for (int by = 0; by < height; by += 4) {
            for (int bx = 0; bx < width; bx += 4) {
                for (int y = 0; y < 4; ++y)
                    std::memcpy(block + y * 16, rgba.get() + (by + y) * stride + bx * 4, 16);
                stb_compress_dxt_block(out, block, 0, STB_DXT_NORMAL);
                out += 8;
            }
        }
        return dxt;
    }

    tjhandle handle;
};

void BM_PictureDecoderAndDxt1(benchmark::State& state) {
    const auto& jpeg = stampJpeg();
    for (auto _ : state) expectTexture(state, ours(jpeg));
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_PictureDecoderAndDxt1)->Unit(benchmark::kMillisecond);

void BM_TurboJpegAndStbDxtDirect(benchmark::State& state) {
    const auto& jpeg = stampJpeg();
    Direct direct;
    for (auto _ : state) expectTexture(state, direct.run(jpeg));
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_TurboJpegAndStbDxtDirect)->Unit(benchmark::kMillisecond);

// Both paths alternating in the same iterations, so that clock and cache drift hit them alike.
// `speed_ratio` is our speed over the direct speed: 1.0 means no overhead.
void BM_PictureSpeedRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const auto& jpeg = stampJpeg();
    Direct direct;
    // Both make the same texture from the same picture, or the comparison says nothing.
    state.counters["same_texture"] = ours(jpeg) == direct.run(jpeg) ? 1 : 0;
    Clock::duration oursTime{}, directTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const auto mine = ours(jpeg);
        const auto t1 = Clock::now();
        const auto theirs = direct.run(jpeg);
        const auto t2 = Clock::now();
        expectTexture(state, mine);
        expectTexture(state, theirs);
        oursTime += t1 - t0;
        directTime += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = std::chrono::duration<double, std::milli>(oursTime).count() / n;
    state.counters["direct_ms"] = std::chrono::duration<double, std::milli>(directTime).count() / n;
    state.counters["speed_ratio"] =
        std::chrono::duration<double>(directTime).count() / std::chrono::duration<double>(oursTime).count();
}
BENCHMARK(BM_PictureSpeedRatio)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
