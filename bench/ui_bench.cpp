// The UI canvas built for a 720x1280 frame (Google Benchmark's Time is wall time, CPU the thread's):
// the busy main scene (every stamp in view, the tornado at its cap) with its side menu open, and the
// search screen with the start-up search's rows and their downloaded pictures. Beside each, the
// world's own frame of the same scene, the step the UI is built after: the ratio of the two says
// what the canvas adds to a drawn frame. Both sides' results are kept, so nothing is optimised away.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/BusyMainScene.h"
#include "cli/FramePacer.h"
#include "platform/core/Ui.h"
#include "platform/ui/UiDrawListBuilder.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280;

std::unique_ptr<tarvena::AppHost>& mainScene() {
    static auto host = [] {
        auto h = bench::busyMainScene("tarvena-bench-ui-main");
        h->world().find("BotonMenu")->getComponent<runtime::Button>()->click();
        for (int i = 0; i < 60; ++i) h->world().frame(1.0 / 60);
        return h;
    }();
    return host;
}

std::unique_ptr<tarvena::AppHost>& searchScreen() {
    static auto host = [] {
        auto o = bench::scratchOptions("tarvena-bench-ui-search");
        o.startServer = true;
        auto h = bench::launchApp(o, "Buscador");
        tarvena::FramePacer pacer(h->world(), false);
        for (int i = 0; i < 180; ++i) h->world().frameTicks(pacer.next(runtime::Time::kTicksPerFrame));
        if (h->world().findWithTag("BotonBuscador").empty()) std::abort();  // no rows: nothing to measure
        return h;
    }();
    return host;
}

void buildUi(benchmark::State& state, tarvena::AppHost& host) {
    auto made = runtime::ui::UiDrawListBuilder::create();
    if (!made) state.SkipWithError(made.error().message.c_str());
    if (!made) return;
    auto& ui = **made;
    runtime::render::DrawList2D list;
    for (auto _ : state) {
        list.clear();
        ui.paint(host.world(), kWidth, kHeight, list);
        benchmark::DoNotOptimize(list.vertices.data());
    }
    if (list.commands.empty()) state.SkipWithError("the canvas drew nothing");
    state.counters["quads"] = static_cast<double>(list.vertices.size() / 4);
    state.counters["commands"] = static_cast<double>(list.commands.size());
    state.counters["objects_drawn"] = static_cast<double>(ui.drawn().size());
}

void worldFrame(benchmark::State& state, tarvena::AppHost& host) {
    auto& world = host.world();
    for (auto _ : state) world.frame(1.0 / 60);
    benchmark::DoNotOptimize(world.time().frameCount());
}

void BM_UiBuild_BusyMainSceneMenuOpen(benchmark::State& state) {
    buildUi(state, *mainScene());
}
void BM_WorldFrame_BusyMainScene(benchmark::State& state) {
    worldFrame(state, *mainScene());
}
void BM_UiBuild_SearchScreenRows(benchmark::State& state) {
    buildUi(state, *searchScreen());
}
void BM_WorldFrame_SearchScreen(benchmark::State& state) {
    worldFrame(state, *searchScreen());
}

}  // namespace

BENCHMARK(BM_UiBuild_BusyMainSceneMenuOpen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldFrame_BusyMainScene)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiBuild_SearchScreenRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldFrame_SearchScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
