// Frame cost of the main AR scene in the busy state a user meets with the calendar: the book
// being browsed (a page turned every tenth frame, back and forth through all twelve leaves), the
// moon running, the stamp tornado at its cap (60 stamps), and every other stamp in view but the
// two-part one (after 23 s it holds the cathedral family's flag down, ending the tornado). Beside
// it, the same scene with the calendar out of view, as the peer. Both builds: the downloaded
// content (from the in-process reference server) and the content in the scene.
//
// The tornado holds its cap for a few seconds only (each stamp lives 6 s), so frames are timed
// only while all 60 stamps are alive; between such windows the cathedral is lost and found
// again, timed apart. The mean is the reported time; `worst_us` is the slowest timed frame and `p99_us`
// the frame cost that 99 in 100 frames stay under (the worst is often the machine's, not ours).
// `allocs_per_frame` counts heap allocations in steady frames, those that spawn no stamp;
// `allocating_frames` is how many of them allocated at all. `worst_thread_us` is the most time a
// frame spent on its own thread: far below `worst_us`, the worst frame waited for the processor.
// Of the refills, `worst_refill_us` (and `worst_refill_thread_us`) is the slowest frame, and
// `allocs_per_thrown_stamp` the heap allocations of the frames that threw stamps, over the stamps
// they threw.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "app/GameManager.h"
#include "ar/AnimacionLuna.h"
#include "bench/BusyMainScene.h"
#include "bench/support/AllocationCounter.h"
#include "calendar/DetectorValoresTiempo.h"
#include "calendar/TevrinValoresTiempo.h"
#include "cli/AppHost.h"
#include "cli/Play.h"
#include "platform/core/World.h"

namespace {

using bench::BusyMainScene;
using bench::FrameTimer;
constexpr double kFrame = BusyMainScene::kFrame;
constexpr std::size_t kTornadoCap = BusyMainScene::kTornadoCap;

int calendarPage(BusyMainScene& s, bool inApp) {
    if (inApp) {
        auto* c = s.w->find("ValoresTiempo(Clone)");
        return c ? c->getComponent<tarvena::DetectorValoresTiempo>()->posicion : 0;
    }
    auto* c = s.w->find("ImageTarget_ValoresTiempo");
    return c ? c->getComponent<tarvena::TevrinValoresTiempo>()->posicion : 0;
}

void BM_BusyMainSceneFrame(benchmark::State& state) {
    const bool inApp = state.range(0) != 0;
    const bool calendar = state.range(1) != 0;
    BusyMainScene s;
    s.allocationsSoFar = &bench::allocationCount;
    if (auto error = s.prepare("tarvena-bench-calendar", inApp, calendar); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    runtime::Button* forward = nullptr;
    runtime::Button* back = nullptr;
    if (calendar) {
        auto* der = s.w->find("Button Calendario der");
        auto* izq = s.w->find("Button Calendario izq");
        if (!der || !izq) {
            state.SkipWithError("the calendar is not browsing: its page buttons are hidden");
            return;
        }
        forward = der->getComponent<runtime::Button>();
        back = izq->getComponent<runtime::Button>();
    }
    auto* moon = s.w->find("ScriptManager")->getComponent<tarvena::AnimacionLuna>();

    // The physics step timed on its own, so the frame's figures say how much of them it is: from
    // the end of the inputs, just before it, to a hook run right after it.
    std::chrono::steady_clock::time_point stepBegan;
    double stepTook = 0;
    s.w->setInputHook([input = s.w->inputHook(), &stepBegan](runtime::World& w) {
        if (input) input(w);
        stepBegan = std::chrono::steady_clock::now();
    });
    s.w->addFrameHook(runtime::FramePoint::Physics, [&stepBegan, &stepTook](runtime::World&) {
        stepTook = std::chrono::duration<double>(std::chrono::steady_clock::now() - stepBegan).count();
    });
    double physicsTotal = 0, physicsInWorstFrame = 0, worstFrame = 0;
    std::vector<double> stepsTook;
    stepsTook.reserve(1 << 20);
    std::vector<double> took;
    took.reserve(1 << 20);
    double total = 0, worstThread = 0;
    std::int64_t frames = 0, turns = 0, refills = 0, stampFrames = 0;
    std::size_t steadyFrames = 0, steadyAllocations = 0, allocatingFrames = 0;
    int pageSteps = 0;
    for (auto _ : state) {
        if (s.stampsAlive() < kTornadoCap) {
            ++refills;
            if (!s.keepTornadoAtCap()) {
                state.SkipWithError("the tornado never reached its cap again");
                return;
            }
        }
        runtime::Button* press = nullptr;
        if (calendar && frames % 10 == 0) {
            press = (pageSteps++ / 12) % 2 == 0 ? forward : back;
            ++turns;
        }
        const std::size_t stampsBefore = s.stampsAlive();
        const bench::AllocationWindow allocations;
        stepTook = 0;
        const FrameTimer timer;
        if (press) press->click();
        s.w->frame(kFrame);
        const double t = timer.seconds();
        worstThread = std::max(worstThread, timer.threadSeconds());
        if (s.stampsAlive() <= stampsBefore) {
            ++steadyFrames;
            steadyAllocations += allocations.made();
            if (allocations.made() > 0) ++allocatingFrames;
        }
        state.SetIterationTime(t);
        if (took.size() < took.capacity()) took.push_back(t);
        total += t;
        physicsTotal += stepTook;
        if (stepsTook.size() < stepsTook.capacity()) stepsTook.push_back(stepTook);
        if (t > worstFrame) {
            worstFrame = t;
            physicsInWorstFrame = stepTook;
        }
        stampFrames += static_cast<std::int64_t>(s.stampsAlive());
        ++frames;
    }
    // Checked, so that nothing measured was idle: the moon ran, the tornado stood at its cap and
    // the pages turned.
    auto* gm = tarvena::liveGameManager(*s.w);
    if (!gm || !gm->accionLuna || !gm->accion || moon->contador.seconds() < 34.f)
        state.SkipWithError("the moon or the cathedral was not running");
    state.counters["mean_us"] = total / static_cast<double>(frames) * 1e6;
    std::sort(took.begin(), took.end());
    state.counters["p99_us"] = took[took.size() * 99 / 100] * 1e6;
    state.counters["worst_us"] = took.back() * 1e6;
    std::sort(stepsTook.begin(), stepsTook.end());
    if (!(stepsTook.front() > 0)) state.SkipWithError("a frame ran without its physics step");
    state.counters["physics_mean_us"] = physicsTotal / static_cast<double>(frames) * 1e6;
    state.counters["physics_p99_us"] = stepsTook[stepsTook.size() * 99 / 100] * 1e6;
    state.counters["physics_worst_us"] = stepsTook.back() * 1e6;
    state.counters["physics_in_worst_frame_us"] = physicsInWorstFrame * 1e6;
    state.counters["stamps_per_frame"] = static_cast<double>(stampFrames) / static_cast<double>(frames);
    state.counters["page_turns"] = static_cast<double>(turns);
    state.counters["page_now"] = calendarPage(s, inApp);
    state.counters["tornado_refills"] = static_cast<double>(refills);
    state.counters["objects"] = static_cast<double>(s.w->objectCount());
    state.counters["allocs_per_frame"] =
        steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0.0;
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
    state.counters["steady_frames"] = static_cast<double>(steadyFrames);
    state.counters["worst_thread_us"] = worstThread * 1e6;
    state.counters["worst_refill_us"] = s.worstRefillFrame * 1e6;
    state.counters["worst_refill_thread_us"] = s.worstRefillThread * 1e6;
    state.counters["allocs_per_thrown_stamp"] =
        s.stampsThrown ? static_cast<double>(s.throwingAllocations) / static_cast<double>(s.stampsThrown)
                       : 0.0;
}
BENCHMARK(BM_BusyMainSceneFrame)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->ArgNames({"inapp", "calendar"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
