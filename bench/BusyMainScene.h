#pragma once
// The main AR scene in the busy state a user meets it in, as every benchmark of a busy frame
// takes it: every stamp of the dataset in view but the two-part one (after 23 s that one holds the
// cathedral family's flag down, ending the tornado), past every step of every timeline (the moon,
// the calendar's 33.2 s), and the stamp tornado at its cap (60 stamps). Physics on, as in the app.
//
// The tornado holds its cap for a few seconds only (each stamp lives 6 s): a benchmark that runs
// longer calls `keepTornadoAtCap` between timed frames, which loses the cathedral (every stamp
// destroyed at once), finds it again and runs the frames that throw stamps until the cap.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "bench/OfflineApp.h"
#include "cli/AppHost.h"
#include "platform/core/World.h"

namespace bench {

// How long a frame took on the clock and on its own thread: a frame much longer on the clock than
// on its thread was waiting for the processor (the machine's other work), not working.
class FrameTimer {
public:
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count();
    }
    double threadSeconds() const { return threadClock() - thread_; }

    static double threadClock() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }

private:
    std::chrono::steady_clock::time_point wall_ = std::chrono::steady_clock::now();
    double thread_ = threadClock();
};

class BusyMainScene {
public:
    static constexpr double kFrame = 1.0 / 60;
    static constexpr std::size_t kTornadoCap = 60;

    std::unique_ptr<tarvena::AppHost> host;
    runtime::World* w = nullptr;

    // Launches the scene over a fresh data folder `folder` and brings it to the busy state with the
    // tornado at its cap: the content in the app (`inApp`) or downloaded from the in-process
    // reference server; the calendar in view or not; the scenes' meshes read from the app's models
    // (`drawn`), as a run that draws reads them. An error text when it cannot.
    std::string prepare(const char* folder, bool inApp, bool calendar, bool drawn = false) {
        auto o = scratchOptions(folder);
        if (drawn) o.models = tarvena::InstallPaths::detect().models;
        o.offline = inApp;
        o.startServer = !inApp;
        host = launchApp(o, "01_PrincipalRA");
        w = &host->world();
        w->frame(kFrame);
        for (const auto& t : w->tracker().datasetTargets())
            if ((calendar || t != "ValoresTiempo") && t != "Caldereta")
                report(t, runtime::TargetStatus::Tracked);
        spawner1_ = w->find("SpawnerSellos");
        spawner2_ = w->find("SpawnSellos2");
        if (!spawner1_ || !spawner2_) return "the scene has no stamp spawners";
        if (!inApp && !runUntil([&] {
                return w->find("ContenidoLuna(Clone)") && w->find("ContenidoCatedral(Clone)") &&
                       (!calendar || w->find("ValoresTiempo(Clone)"));
            }))
            return "the content did not arrive from the reference server: build the content_bundles target";
        runFor(34);  // past the calendar's 33.2 s and every step of the moon
        if (!refillTornado()) return "the tornado never reached its cap";
        return {};
    }

    std::size_t stampsAlive() const {
        return spawner1_->transform().children().size() + spawner2_->transform().children().size();
    }
    void report(const std::string& target, runtime::TargetStatus s) {
        w->tracker().report(target, s, runtime::StatusInfo::Normal);
    }
    void runFor(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) w->frame(kFrame);
    }
    // A fresh tornado when this one has fallen below its cap; false when it never reaches it again.
    bool keepTornadoAtCap() { return stampsAlive() == kTornadoCap || refillTornado(); }

    // What the refills cost, frame by frame: the cathedral lost (every stamp destroyed at once),
    // found again, and the frames that throw stamps until the cap.
    double worstRefillFrame = 0, worstRefillThread = 0;
    std::size_t stampsThrown = 0, throwingAllocations = 0;
    // Counts the heap allocations of a refill frame, when the benchmark counts them.
    std::size_t (*allocationsSoFar)() = nullptr;

private:
    runtime::SceneObject* spawner1_ = nullptr;
    runtime::SceneObject* spawner2_ = nullptr;

    // Frames, giving real downloads time to land, until `done` holds; false past a real-time bound.
    template <class Done>
    bool runUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            w->frame(kFrame);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    void refillFrame() {
        const std::size_t before = stampsAlive();
        const std::size_t allocated = allocationsSoFar ? allocationsSoFar() : 0;
        const FrameTimer timer;
        w->frame(kFrame);
        worstRefillFrame = std::max(worstRefillFrame, timer.seconds());
        worstRefillThread = std::max(worstRefillThread, timer.threadSeconds());
        if (stampsAlive() > before) {
            stampsThrown += stampsAlive() - before;
            if (allocationsSoFar) throwingAllocations += allocationsSoFar() - allocated;
        }
    }
    bool refillTornado() {
        report("Catedral", runtime::TargetStatus::NoPose);
        refillFrame();
        report("Catedral", runtime::TargetStatus::Tracked);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (stampsAlive() != kTornadoCap) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            refillFrame();
        }
        return true;
    }
};

// The busy scene with the content in the app and the calendar in view, for benchmarks that take one
// picture of it or a short run, its meshes read when it is to be drawn; one that cannot be made
// ends the benchmark program.
inline std::unique_ptr<tarvena::AppHost> busyMainScene(const char* folder, bool drawn = false) {
    BusyMainScene s;
    if (auto error = s.prepare(folder, true, true, drawn); !error.empty()) {
        std::fprintf(stderr, "benchmark: %s\n", error.c_str());
        std::exit(1);
    }
    return std::move(s.host);
}

}  // namespace bench
