// What the pictures users bring cost on the path `track` and the camera read them by
// (CameraFeed::readPicture: the file read, decoded down to the tracker's side, turned as seen):
//   - a phone's 12-megapixel photo taken sideways (stored turned, tagged 6) beside the same photo
//     stored upright, so the turn's own cost shows;
//   - a stamp's print file (YCCK, inks inverted, at 300 dpi) beside the same design as an RGB JPEG
//     of the same size and quality, and beside TurboJPEG alone decoding the print file to its
//     inks, so what the conversion and the fit add shows.
// Each pair alternates in the same iterations, so clock and cache drift hit both alike; both sides'
// pictures are checked, so neither is skipped or optimised away.
#include <benchmark/benchmark.h>
#include <stb_image_resize.h>
#include <turbojpeg.h>

#include <chrono>
#include <fstream>
#include <stdexcept>

#include "platform/files/FileReader.h"
#include "platform/image/JpegEncoder.h"
#include "platform/image/PictureOrientation.h"
#include "platform/vision/CameraFeed.h"
#include "platform/vision/SyntheticCamera.h"
#include "tests/image/ExifSegment.h"
#include "tests/image/PrintJpeg.h"
#include "tests/image/StampDesign.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

runtime::Picture read(const std::filesystem::path& file) {
    auto picture = runtime::CameraFeed::readPicture(file);
    if (!picture) throw std::runtime_error(picture.error().message);
    return std::move(*picture);
}

// Times `a` and `b` alternately; their mean milliseconds and the ratio of b's time to a's.
template <class A, class B>
void pairedTimes(benchmark::State& state, const char* aName, A a, const char* bName, B b) {
    Clock::duration aTime{}, bTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        a();
        const auto t1 = Clock::now();
        b();
        const auto t2 = Clock::now();
        aTime += t1 - t0;
        bTime += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters[aName] = std::chrono::duration<double, std::milli>(aTime).count() / n;
    state.counters[bName] = std::chrono::duration<double, std::milli>(bTime).count() / n;
    state.counters["time_ratio"] =
        std::chrono::duration<double>(bTime).count() / std::chrono::duration<double>(aTime).count();
}

void expectSides(benchmark::State& state, const runtime::Picture& picture, int width, int height) {
    if (picture.width != width || picture.height != height || !picture.wellFormed())
        state.SkipWithError("a picture of the wrong sides");
}

void BM_SidewaysPhotoAgainstUpright(benchmark::State& state) {
    const runtime::Picture design = runtime::test::stampDesign("Luna");
    const auto photo = runtime::SyntheticCamera({4032, 3024}, {design})
                           .render({{.design = 0, .size = 0.4}}, {.noiseSigma = 2}, 11)
                           .picture;
    TemporaryFolder folder;
    const auto upright = folder.path() / "upright.jpg", sideways = folder.path() / "sideways.jpg";
    writeBytes(upright, runtime::JpegEncoder::encode(photo, 90));
    writeBytes(sideways, runtime::test::withExif(
                             runtime::JpegEncoder::encode(runtime::PictureOrientation::upright(photo, 8), 90),
                             runtime::test::orientationTiff(6)));
    // The same picture either way: the turn lands every pixel where the upright file has it.
    state.counters["mean_difference"] = runtime::test::meanColourDifference(read(upright), read(sideways));
    pairedTimes(
        state, "upright_ms", [&] { expectSides(state, read(upright), 1280, 960); }, "sideways_ms",
        [&] { expectSides(state, read(sideways), 1280, 960); });
}
BENCHMARK(BM_SidewaysPhotoAgainstUpright)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The design at 300 dpi: six times its 400 x 300 pixels.
runtime::Picture printSizedDesign() {
    const runtime::Picture design = runtime::test::stampDesign("Luna");
    runtime::Picture print{design.width * 6, design.height * 6, {}};
    print.rgba.resize(static_cast<std::size_t>(print.width) * print.height * 4);
    if (!stbir_resize_uint8(design.rgba.data(), design.width, design.height, 0, print.rgba.data(),
                            print.width, print.height, 0, 4))
        throw std::runtime_error("cannot enlarge the design");
    return print;
}

void BM_PrintFileAgainstRgbJpeg(benchmark::State& state) {
    const runtime::Picture print = printSizedDesign();
    TemporaryFolder folder;
    const auto rgb = folder.path() / "rgb.jpg", inks = folder.path() / "print.jpg";
    writeBytes(rgb, runtime::JpegEncoder::encode(print, 95));
    writeBytes(inks, runtime::test::printJpeg(print, {}, 95));
    state.counters["mean_difference"] = runtime::test::meanColourDifference(read(rgb), read(inks));
    pairedTimes(
        state, "rgb_ms", [&] { expectSides(state, read(rgb), 1280, 960); }, "print_ms",
        [&] { expectSides(state, read(inks), 1280, 960); });
}
BENCHMARK(BM_PrintFileAgainstRgbJpeg)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The file read and decoded to its inks at full size by TurboJPEG, a reused handle, no checks.
std::vector<std::uint8_t> turboJpegInks(tjhandle handle, const std::filesystem::path& file) {
    auto bytes = runtime::readFileBytes(file, runtime::CameraFeed::kMaxPictureBytes);
    if (!bytes) throw std::runtime_error(bytes.error().message);
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    const auto size = static_cast<unsigned long>(bytes->size());
    if (tjDecompressHeader3(handle, bytes->data(), size, &width, &height, &subsampling, &colourspace) != 0)
        throw std::runtime_error(tjGetErrorStr2(handle));
    std::vector<std::uint8_t> inks(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    if (tjDecompress2(handle, bytes->data(), size, inks.data(), width, 0, height, TJPF_CMYK, 0) != 0)
        throw std::runtime_error(tjGetErrorStr2(handle));
    return inks;
}

void BM_PrintFileAgainstTurboJpegAlone(benchmark::State& state) {
    const runtime::Picture print = printSizedDesign();
    TemporaryFolder folder;
    const auto inks = folder.path() / "print.jpg";
    writeBytes(inks, runtime::test::printJpeg(print, {}, 95));
    tjhandle handle = tjInitDecompress();
    pairedTimes(
        state, "turbojpeg_ms",
        [&] {
            if (turboJpegInks(handle, inks).size() != print.rgba.size()) state.SkipWithError("wrong size");
        },
        "ours_ms", [&] { expectSides(state, read(inks), 1280, 960); });
    tjDestroy(handle);
}
BENCHMARK(BM_PrintFileAgainstTurboJpegAlone)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
