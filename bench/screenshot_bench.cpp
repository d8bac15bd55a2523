// Cost of a screenshot in the main AR scene with every experience running and a photograph-like
// camera picture behind the AR view, beside the busy frame without one, and beside the bare work
// it cannot avoid: encoding the same screen-sized picture as PNG and writing it the same safe way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>

#include "app/ScreenShotHandler.h"
#include "bench/BusyMainScene.h"
#include "platform/core/Ui.h"
#include "platform/core/World.h"
#include "platform/image/PngFileWriter.h"

namespace {

// A gradient with noise on top, the phone's portrait screen in size, as a camera would see a desk.
std::shared_ptr<runtime::Picture> cameraPicture(int width, int height) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-12, 12);
    auto p = std::make_shared<runtime::Picture>();
    p->width = width;
    p->height = height;
    p->rgba.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int base[3] = {x / 6, y / 8, (x + y) / 12};
            for (int c : base)
                p->rgba.push_back(static_cast<std::uint8_t>(std::clamp(c + noise(random), 0, 255)));
            p->rgba.push_back(255);
        }
    return p;
}

// The busy main AR scene with the camera seeing a desk.
std::unique_ptr<tarvena::AppHost> busyWithCamera(const char* folder) {
    auto host = bench::busyMainScene(folder);
    auto& w = host->world();
    auto screen = w.device().screen();
    w.tracker().camera().setPicture(cameraPicture(screen.width, screen.height));
    return host;
}

std::filesystem::path scratch(const char* name) {
    auto p = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(p);
    return p;
}

void BM_BusyFrame(benchmark::State& state) {
    auto host = busyWithCamera("tarvena-bench-shot-frame");
    for (auto _ : state) host->world().frame(1.0 / 60);
    if (std::filesystem::exists(tarvena::ScreenShotHandler::file(host->world())))
        throw std::logic_error("a frame without a press took a screenshot");
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond);

void BM_BusyFrameWithScreenshot(benchmark::State& state) {
    auto host = busyWithCamera("tarvena-bench-shot");
    auto& w = host->world();
    auto* button = w.find("BotonFoto")->getComponent<runtime::Button>();
    for (auto _ : state) {
        button->click();
        w.frame(1.0 / 60);
    }
    auto size = std::filesystem::file_size(tarvena::ScreenShotHandler::file(w));
    if (size < 1000 || w.renderTargets().lent() != 0) throw std::logic_error("no screenshot was written");
    state.counters["png_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_BusyFrameWithScreenshot)->Unit(benchmark::kMillisecond);

// The peer: the same picture encoded and written through a temporary file and a rename, nothing
// else; with the encoder's quick settings (as the screenshot uses them) and with its smallest.
void BM_EncodeAndWriteOnly(benchmark::State& state) {
    auto folder = scratch("tarvena-bench-shot-peer");
    std::filesystem::create_directories(folder);
    auto picture = cameraPicture(1080, 1920);
    const auto effort = state.range(0) ? runtime::PngEffort::Fastest : runtime::PngEffort::Smallest;
    for (auto _ : state)
        if (!runtime::writePngFile(folder / "CameraScreenshot.png", *picture, effort))
            throw std::runtime_error("write failed");
    state.counters["png_bytes"] =
        static_cast<double>(std::filesystem::file_size(folder / "CameraScreenshot.png"));
}
BENCHMARK(BM_EncodeAndWriteOnly)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
