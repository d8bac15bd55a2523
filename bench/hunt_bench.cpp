// The lost-stamp hunt and the gallery in the busy main AR scene: the frame with every other
// experience running, beside the same frame with the hunt in view as well (sound on, bubbles
// playing, stamps found); and the cost of a find and of a gallery press.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/OfflineApp.h"
#include "collection/Detector_Magdalena.h"
#include "collection/PanelSellosGaleria.h"
#include "collection/SelloPerdido.h"
#include "platform/core/Collider.h"
#include "platform/core/World.h"

namespace {

constexpr double kFrame = 1.0 / 60;

using bench::launchOffline;

void report(runtime::World& w, const char* target) {
    w.tracker().report(target, runtime::TargetStatus::Tracked, runtime::StatusInfo::Normal);
}

runtime::SceneObject& object(runtime::World& w, const std::string& name) {
    auto* o = w.findIncludingInactive(name);
    if (!o) throw std::runtime_error("the shipped scene has no " + name);
    return *o;
}

// Every other experience in view and past every step of its timeline; with `hunting`, the
// Magdalena stamp too, its information read and three stamps found.
std::unique_ptr<tarvena::AppHost> busyMainScene(bool hunting) {
    auto host = launchOffline(hunting ? "tarvena-bench-hunting" : "tarvena-bench-busy", "01_PrincipalRA");
    auto& w = host->world();
    for (const char* t :
         {"Luna", "Catedral", "Palacio", "Astronauta", "Mirtel", "Navidad", "Caldereta", "ValoresTiempo"})
        report(w, t);
    if (hunting) {
        report(w, "Magdalena");
        w.frame(kFrame);
        object(w, "BotonInformado").getComponent<runtime::Button>()->click();
        for (const char* s : {"SelloPerdido01", "SelloPerdido02", "SelloPerdido03"})
            object(w, s).getComponent<tarvena::SelloPerdido>()->OnTap();
    }
    for (int i = 0; i < 60 * 30; ++i) w.frame(kFrame);
    return host;
}

void BM_BusyMainSceneFrame(benchmark::State& state) {
    const bool hunting = state.range(0) != 0;
    auto host = busyMainScene(hunting);
    auto& w = host->world();
    std::vector<double> frames;
    frames.reserve(1 << 20);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        w.frame(kFrame);
        if (frames.size() < frames.capacity())
            frames.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    // Both sides are checked: the hunt runs only where it should.
    auto* hunt = object(w, "ImageTarget_Magdalena").getComponent<tarvena::Detector_Magdalena>();
    const bool soundOn = hunt->fuenteSonido && hunt->fuenteSonido->isPlaying();
    if (soundOn != hunting || hunt->numSellosPerdidos != (hunting ? 3 : 0))
        state.SkipWithError("the hunt is not as set up");
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        state.counters["p99_us"] = frames[frames.size() * 99 / 100];
        state.counters["worst_us"] = frames.back();
    }
    state.counters["behaviours"] = static_cast<double>(w.behaviourCount());
}
BENCHMARK(BM_BusyMainSceneFrame)->ArgName("hunting")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole hunt in the busy scene: five finds (one stamp twice), the congratulation read, and
// the frame that follows; the scene is rebuilt outside the timing.
void BM_WholeHunt(benchmark::State& state) {
    auto host = busyMainScene(false);
    auto& w = host->world();
    report(w, "Magdalena");
    w.frame(kFrame);
    std::array<tarvena::SelloPerdido*, 5> stamps{};
    for (int i = 0; i < 5; ++i)
        stamps[static_cast<std::size_t>(i)] =
            object(w, "SelloPerdido0" + std::to_string(i + 1)).getComponent<tarvena::SelloPerdido>();
    auto* hunt = object(w, "ImageTarget_Magdalena").getComponent<tarvena::Detector_Magdalena>();
    auto* felicitado = object(w, "BotonFelicitado").getComponent<runtime::Button>();
    for (auto _ : state) {
        for (auto* s : stamps) s->descubierto = false;
        hunt->numSellosPerdidos = 0;
        stamps[0]->OnTap();
        stamps[0]->OnTap();
        for (std::size_t i = 1; i < stamps.size(); ++i) stamps[i]->OnTap();
        felicitado->click();
        w.frame(kFrame);
        benchmark::DoNotOptimize(hunt->numSellosPerdidos);
    }
    if (hunt->numSellosPerdidos != 5) state.SkipWithError("the hunt did not count five finds");
}
BENCHMARK(BM_WholeHunt)->Unit(benchmark::kMicrosecond);

// The nine gallery buttons pressed in turn, each followed by the video button.
void BM_GalleryNineStamps(benchmark::State& state) {
    auto host = launchOffline("tarvena-bench-gallery", "Galeria");
    auto& w = host->world();
    w.frame(kFrame);
    std::array<runtime::Button*, 9> buttons{};
    for (int i = 0; i < 9; ++i)
        buttons[static_cast<std::size_t>(i)] =
            object(w, "BotonSelloGaleria0" + std::to_string(i + 1)).getComponent<runtime::Button>();
    auto* video = object(w, "BotonVerVideo").getComponent<runtime::Button>();
    auto* galeria = object(w, "PanelGaleria").getComponent<tarvena::PanelSellosGaleria>();
    for (auto _ : state) {
        for (auto* b : buttons) {
            b->click();
            video->click();
        }
        benchmark::DoNotOptimize(galeria->enlaceAvisitar);
    }
    if (galeria->enlaceAvisitar != 9) state.SkipWithError("the gallery did not show stamp 9 last");
    state.SetItemsProcessed(state.iterations() * 9);
}
BENCHMARK(BM_GalleryNineStamps)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
