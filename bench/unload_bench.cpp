// Leaving the main AR scene at its busiest, and the same scene grown tenfold (its roots cloned
// until it holds ten times the objects), in one run: unloading is linear when the tenfold side costs about
// ten times as much. Both go through the program's own scene change (loadScene, then the frame that carries
// it out) to a scene that builds nothing, so the figure is the unload and one empty frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <vector>

#include "bench/BusyMainScene.h"
#include "platform/core/World.h"

namespace {

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Unload {
    double wall = 0, cpu = 0;
    std::size_t objects = 0;
    bool emptied = false;
};

// The busy main scene grown by cloning its roots until it holds `times` as many objects as it
// did (a clone of the tornado's stamps outside the tornado ends itself, so one copy of each root
// adds less than the scene had), then left.
Unload unloadBusyScene(std::size_t times) {
    auto host = bench::busyMainScene("tarvena-bench-unload");
    auto& w = host->world();
    const std::vector<runtime::SceneObject*> roots = w.roots();
    const std::size_t wanted = times * w.objectCount();
    for (int copies = 1; w.objectCount() < wanted && copies < 100; ++copies) {
        for (auto* r : roots) w.instantiate(*r, nullptr);
        w.frame(1.0 / 60);
    }
    Unload u;
    u.objects = w.objectCount();
    w.setSceneBuilder([](runtime::World& world, const runtime::SceneRequest&) {
        world.setCurrentScene("Empty", 99);
        return true;
    });
    w.loadScene(w.sceneName());
    const auto wall0 = std::chrono::steady_clock::now();
    const double cpu0 = threadCpuSeconds();
    w.frame(1.0 / 60);
    u.cpu = threadCpuSeconds() - cpu0;
    u.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    u.emptied = w.sceneName() == "Empty" && w.objectCount() == 0 && w.behaviourCount() == 0;
    return u;
}

// Checked: both scenes were built at their size and left with nothing behind.
void BM_UnloadBusySceneTenfold(benchmark::State& state) {
    double wall1 = 0, cpu1 = 0, wall10 = 0, cpu10 = 0;
    std::size_t objects1 = 0, objects10 = 0;
    for (auto _ : state) {
        const Unload one = unloadBusyScene(1);
        const Unload ten = unloadBusyScene(10);
        if (!one.emptied || !ten.emptied || ten.objects < 10 * one.objects)
            state.SkipWithError("a scene was not built at its size or not left empty");
        wall1 += one.wall;
        cpu1 += one.cpu;
        wall10 += ten.wall;
        cpu10 += ten.cpu;
        objects1 = one.objects;
        objects10 = ten.objects;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["objects_1x"] = static_cast<double>(objects1);
    state.counters["objects_10x"] = static_cast<double>(objects10);
    state.counters["wall_us_1x"] = wall1 / n * 1e6;
    state.counters["wall_us_10x"] = wall10 / n * 1e6;
    state.counters["cpu_us_1x"] = cpu1 / n * 1e6;
    state.counters["cpu_us_10x"] = cpu10 / n * 1e6;
    state.counters["wall_ratio"] = wall10 / wall1;
    state.counters["cpu_ratio"] = cpu10 / cpu1;
}
BENCHMARK(BM_UnloadBusySceneTenfold)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
