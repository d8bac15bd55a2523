// Frame cost of the main AR scene, update dispatch and task resumes against plain virtual calls,
// heap allocations in a steady frame, and the simulated clock's speed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <coroutine>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/BusyMainScene.h"
#include "bench/support/AllocationCounter.h"
#include "platform/core/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/World.h"

namespace {

// The busy main scene, the tornado kept at its cap between timed frames (a refill is timed by
// calendar_bench). Checked: every frame ran (the clock counted it), the scene kept every behaviour
// but the stamps the refills made and destroyed, and the tornado was at its cap in every timed frame.
void BM_MainSceneFrame(benchmark::State& state) {
    bench::BusyMainScene s;
    if (auto error = s.prepare("tarvena-bench-frame", true, true); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& w = *s.w;
    std::size_t frames = 0, allocations = 0, stamps = 0;
    std::uint64_t framesRun = 0;
    for (auto _ : state) {
        if (s.stampsAlive() < bench::BusyMainScene::kTornadoCap) {
            state.PauseTiming();
            if (!s.keepTornadoAtCap()) {
                state.SkipWithError("the tornado never reached its cap again");
                return;
            }
            state.ResumeTiming();
        }
        const std::uint64_t before = w.time().frameCount();
        const bench::AllocationWindow made;
        stamps += s.stampsAlive();
        w.frame(1.0 / 60);
        allocations += made.made();
        framesRun += w.time().frameCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.counters["behaviours"] = static_cast<double>(w.behaviourCount());
    state.counters["stamps_per_frame"] =
        frames ? static_cast<double>(stamps) / static_cast<double>(frames) : 0;
    if (framesRun != frames || stamps != frames * bench::BusyMainScene::kTornadoCap)
        state.SkipWithError("a timed frame did not run, or ran without the tornado at its cap");
}
BENCHMARK(BM_MainSceneFrame)->Unit(benchmark::kMicrosecond);

// The busy main scene where, every frame, one of its clips plays (or goes on playing), as the
// stamps' narrations start. Allocations counted once what the frame keeps has grown. Checked: the
// scene has clips, and each one played plays.
void BM_MainSceneFramePlayingClips(benchmark::State& state) {
    auto host = bench::busyMainScene("tarvena-bench-clip-frame");
    auto& w = host->world();
    std::vector<runtime::AudioSource*> sources;
    for (auto* root : w.roots())
        for (auto* a : root->getComponentsInChildren<runtime::AudioSource>(false))
            if (a->clip) sources.push_back(a);
    if (sources.empty()) {
        state.SkipWithError("the scene has no clip to play");
        return;
    }
    std::size_t played = 0;
    bool playing = true;
    auto frame = [&] {
        runtime::AudioSource* a = sources[played++ % sources.size()];
        a->play();
        w.frame(1.0 / 60);
        playing = playing && a->isPlaying();
    };
    for (std::size_t i = 0; i < 4 * sources.size(); ++i) frame();
    const bench::AllocationWindow allocations;
    std::size_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = allocations.per(frames);
    state.counters["clips"] = static_cast<double>(sources.size());
    if (!playing) state.SkipWithError("a clip played did not play");
}
BENCHMARK(BM_MainSceneFramePlayingClips)->Unit(benchmark::kMicrosecond);

// Checked: the scene's clock stands ten minutes on.
void BM_TenMinutesAt60Fps(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto host = bench::busyMainScene("tarvena-bench-ten");
        const double startedAt = host->world().time().realtimeSinceStartup();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 60 * 600; ++i) host->world().frame(1.0 / 60);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["times_faster_than_real_time"] = 600.0 / seconds;
        state.PauseTiming();
        if (std::abs(host->world().time().realtimeSinceStartup() - startedAt - 600.0) > 1e-6)
            state.SkipWithError("the clock did not advance ten minutes");
        host.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TenMinutesAt60Fps)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same work in a behaviour and in a plain class.
struct Counter : runtime::Behaviour {
    std::uint64_t n = 0;
    void Update() override { ++n; }
};

// Each side's work checked: `done` counts must be `expected`, or the figure is worthless.
void expectWork(benchmark::State& state, std::uint64_t done, std::uint64_t expected) {
    if (done != expected)
        state.SkipWithError(
            ("did " + std::to_string(done) + " steps, expected " + std::to_string(expected)).c_str());
}

std::uint64_t updates(const std::vector<runtime::Behaviour*>& objects) {
    std::uint64_t sum = 0;
    for (auto* o : objects) sum += static_cast<Counter*>(o)->n;
    return sum;
}

void BM_UpdateDispatch(benchmark::State& state) {
    runtime::World w;
    std::vector<runtime::Behaviour*> objects;
    for (int i = 0; i < state.range(0); ++i) objects.push_back(w.createObject("C")->addComponent<Counter>());
    w.frame(0.01);
    const std::uint64_t before = updates(objects);
    for (auto _ : state) w.frame(0.01);
    expectWork(state, updates(objects) - before,
               state.iterations() * static_cast<std::uint64_t>(state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateDispatch)->Arg(1000)->Arg(10000);

// The peer: the same N behaviours, called through a plain loop of virtual calls, twice per
// frame as the frame calls Update and LateUpdate.
void BM_PlainVirtualLoop(benchmark::State& state) {
    runtime::World w;
    std::vector<runtime::Behaviour*> objects;
    for (int i = 0; i < state.range(0); ++i) objects.push_back(w.createObject("C")->addComponent<Counter>());
    for (auto _ : state) {
        for (auto* o : objects) o->Update();
        for (auto* o : objects) o->LateUpdate();
        benchmark::ClobberMemory();
    }
    expectWork(state, updates(objects), state.iterations() * static_cast<std::uint64_t>(state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(10000);

// One virtual call per item, for the task-resume comparison.
void BM_OneVirtualCall(benchmark::State& state) {
    runtime::World w;
    std::vector<runtime::Behaviour*> objects;
    for (int i = 0; i < state.range(0); ++i) objects.push_back(w.createObject("C")->addComponent<Counter>());
    for (auto _ : state) {
        for (auto* o : objects) o->Update();
        benchmark::ClobberMemory();
    }
    expectWork(state, updates(objects), state.iterations() * static_cast<std::uint64_t>(state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OneVirtualCall)->Arg(1000)->Arg(10000);

struct Looper : runtime::Behaviour {
    std::uint64_t n = 0;
    runtime::Task loop() {
        for (;;) {
            ++n;
            co_await runtime::nextFrame();
        }
    }
};

// One behaviour owning N tasks: the frame's cost is N resumes and little else.
void BM_TaskResume(benchmark::State& state) {
    runtime::World w;
    auto* l = w.createObject("L")->addComponent<Looper>();
    for (int i = 0; i < state.range(0); ++i) l->startTask(l->loop());
    w.frame(0.01);
    const std::uint64_t before = l->n;
    for (auto _ : state) w.frame(0.01);
    expectWork(state, l->n - before, state.iterations() * static_cast<std::uint64_t>(state.range(0)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TaskResume)->Arg(1000)->Arg(10000);

// The goal's ratio in one run: blocks of task-resume frames and of virtual-call loops over as
// many items, taken in turn so both sides meet the same machine. Both sides' counts checked.
void BM_TaskResumeAgainstVirtualCall(benchmark::State& state) {
    const auto n = static_cast<std::uint64_t>(state.range(0));
    runtime::World tasks;
    auto* l = tasks.createObject("L")->addComponent<Looper>();
    for (std::uint64_t i = 0; i < n; ++i) l->startTask(l->loop());
    tasks.frame(0.01);
    runtime::World calls;
    std::vector<runtime::Behaviour*> objects;
    for (std::uint64_t i = 0; i < n; ++i) objects.push_back(calls.createObject("C")->addComponent<Counter>());

    constexpr int kBlock = 16;
    using Clock = std::chrono::steady_clock;
    double taskSeconds = 0, callSeconds = 0;
    std::uint64_t blocks = 0;
    const std::uint64_t resumedBefore = l->n;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int k = 0; k < kBlock; ++k) tasks.frame(0.01);
        const auto t1 = Clock::now();
        for (int k = 0; k < kBlock; ++k) {
            for (auto* o : objects) o->Update();
            benchmark::ClobberMemory();
        }
        const auto t2 = Clock::now();
        taskSeconds += std::chrono::duration<double>(t1 - t0).count();
        callSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++blocks;
    }
    const std::uint64_t items = blocks * kBlock * n;
    expectWork(state, l->n - resumedBefore, items);
    expectWork(state, updates(objects), items);
    state.counters["task_ns"] = taskSeconds / static_cast<double>(items) * 1e9;
    state.counters["virtual_ns"] = callSeconds / static_cast<double>(items) * 1e9;
    state.counters["ratio"] = taskSeconds / callSeconds;
}
BENCHMARK(BM_TaskResumeAgainstVirtualCall)->Arg(1000)->Arg(10000);

// The language's floor: resuming a bare coroutine that suspends again, no scheduler at all.
struct BareTask {
    struct promise_type {
        BareTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};
std::uint64_t bareCount = 0;
BareTask bareLoop() {
    for (;;) {
        ++bareCount;
        co_await std::suspend_always{};
    }
}

void BM_BareCoroutineResume(benchmark::State& state) {
    std::vector<std::coroutine_handle<>> handles;
    for (int i = 0; i < state.range(0); ++i) handles.push_back(bareLoop().handle);
    const std::uint64_t before = bareCount;
    for (auto _ : state) {
        for (auto h : handles) h.resume();
        benchmark::ClobberMemory();
    }
    expectWork(state, bareCount - before, state.iterations() * static_cast<std::uint64_t>(state.range(0)));
    for (auto h : handles) h.destroy();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareCoroutineResume)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
