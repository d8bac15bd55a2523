// How often the tracker finds a stamp in one frame, as users show them: on addressed envelopes,
// small, steep, smeared by the camera's movement, over-exposed, printed the wrong way round, and
// how often it sees one in a frame that holds none. Each frame is new to the tracker (as `tarvena
// track` sees a picture, with its settings), with the packaged nine-stamp dataset, at VGA and at
// 720p.
//
// Per condition: recall_pct (right stamp found, of those shown), mistaken (another stamp named),
// false_frames (a stamp seen where none is, or a mirrored one taken for the real one), corner
// error (the mean of the four corners' distances, in pixels: median, p99, the number over 10),
// and the processor time of a frame. The set is made on the fly from fixed seeds, the same in
// every run; it takes a few minutes.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "bench/support/TrackerFigures.h"
#include "platform/vision/StampTracker.h"
#include "platform/vision/SyntheticCamera.h"
#include "tests/vision/StampDesigns.h"

namespace {

using runtime::Backdrop;
using runtime::FrameSpoil;
using runtime::StampView;

using bench::at;
using bench::cornerError;

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One frame to make: the stamp (none for a stamp-free frame), how it is spoiled, what lies behind.
struct Shot {
    std::vector<StampView> stamps;
    FrameSpoil spoil;
    Backdrop backdrop = Backdrop::Shapes;
};

class Draw {
public:
    explicit Draw(std::uint32_t seed) : engine_(seed) {}
    double in(double low, double high) { return low + (high - low) * (engine_() / 4294967296.0); }
    Backdrop backdrop() {
        const Backdrop all[] = {Backdrop::Shapes, Backdrop::Text, Backdrop::Gradient};
        return all[engine_() % 3];
    }

private:
    std::mt19937 engine_;
};

// A stamp of the design at a long side of `pixels` in the frame, turned anyhow, somewhere it fits.
StampView stampOf(int design, double pixels, const runtime::SyntheticCamera& camera, Draw& d) {
    const auto& picture = stampDesigns()[static_cast<std::size_t>(design)];
    const cv::Size frame = camera.frameSize();
    const double fit = std::min(static_cast<double>(frame.width) / picture.width,
                                static_cast<double>(frame.height) / picture.height);
    StampView v{.design = design, .size = pixels / (fit * std::max(picture.width, picture.height))};
    v.rollDegrees = d.in(0, 360);
    v.tiltAxisDegrees = d.in(0, 180);
    // The stamp's centre lies half its long side inside the frame's edges: a turned or tilted
    // stamp may reach a little past them, as one in a user's picture may (50 of the 972 stamps
    // shown do, and most of those are found).
    const double rx = 0.5 * pixels / frame.width + 0.01, ry = 0.5 * pixels / frame.height + 0.01;
    v.centre = {d.in(std::min(0.5, rx), std::max(0.5, 1 - rx)),
                d.in(std::min(0.5, ry), std::max(0.5, 1 - ry))};
    return v;
}

// A typical stamp's long side: 15-45% of the frame's short side.
double typicalSide(const runtime::SyntheticCamera& camera, Draw& d) {
    return d.in(0.15, 0.45) * std::min(camera.frameSize().width, camera.frameSize().height) * 1.33;
}

struct Condition {
    const char* name;
    int framesPerStamp;  // 0: stamp-free frames, `framesPerStamp` ignored
    int emptyFrames;
    std::function<Shot(int design, const runtime::SyntheticCamera&, Draw&)> make;
};

const std::vector<Condition>& conditions() {
    static const std::vector<Condition> all = {
        {"shapes", 6, 0,
         [](int design, const auto& c, Draw& d) {
             return Shot{{stampOf(design, typicalSide(c, d), c, d)}, {.noiseSigma = 3}, Backdrop::Shapes};
         }},
        {"text", 8, 0,
         [](int design, const auto& c, Draw& d) {
             auto v = stampOf(design, typicalSide(c, d), c, d);
             v.tiltDegrees = d.in(0, 30);
             return Shot{{v}, {.noiseSigma = 3}, Backdrop::Text};
         }},
        {"gradient", 4, 0,
         [](int design, const auto& c, Draw& d) {
             return Shot{{stampOf(design, typicalSide(c, d), c, d)}, {.noiseSigma = 3}, Backdrop::Gradient};
         }},
        {"small_48_64", 6, 0,
         [](int design, const auto& c, Draw& d) {
             return Shot{{stampOf(design, d.in(48, 64), c, d)}, {.noiseSigma = 2}, d.backdrop()};
         }},
        {"small_64_96", 6, 0,
         [](int design, const auto& c, Draw& d) {
             return Shot{{stampOf(design, d.in(64, 96), c, d)}, {.noiseSigma = 2}, d.backdrop()};
         }},
        {"tilt_40_60", 6, 0,
         [](int design, const auto& c, Draw& d) {
             auto v = stampOf(design, typicalSide(c, d) * 1.2, c, d);
             v.tiltDegrees = d.in(40, 60);
             return Shot{{v}, {.noiseSigma = 3}, d.backdrop()};
         }},
        {"tilt_60_70", 6, 0,
         [](int design, const auto& c, Draw& d) {
             auto v = stampOf(design, typicalSide(c, d) * 1.3, c, d);
             v.tiltDegrees = d.in(60, 70);
             return Shot{{v}, {.noiseSigma = 3}, d.backdrop()};
         }},
        {"motion_5_15", 6, 0,
         [](int design, const auto& c, Draw& d) {
             return Shot{{stampOf(design, typicalSide(c, d), c, d)},
                         {.noiseSigma = 3, .motionPixels = d.in(5, 15), .motionDegrees = d.in(0, 180)},
                         d.backdrop()};
         }},
        {"overexposed", 6, 0,
         [](int design, const auto& c, Draw& d) {
             return Shot{{stampOf(design, typicalSide(c, d), c, d)},
                         {.noiseSigma = 3, .gain = d.in(1.4, 1.8), .bias = d.in(30, 70)},
                         d.backdrop()};
         }},
        // Each of these frames shows a stamp printed the wrong way round: any sighting is false.
        {"mirrored", 0, 90,
         [](int, const auto& c, Draw& d) {
             auto v = stampOf(static_cast<int>(d.in(0, 9)), typicalSide(c, d), c, d);
             v.mirrored = true;
             return Shot{{v}, {.noiseSigma = 3}, d.backdrop()};
         }},
        {"empty_shapes", 0, 400,
         [](int, const auto&, Draw&) {
             return Shot{{}, {.noiseSigma = 3}, Backdrop::Shapes};
         }},
        {"empty_text", 0, 500,
         [](int, const auto&, Draw&) {
             return Shot{{}, {.noiseSigma = 3}, Backdrop::Text};
         }},
        {"empty_gradient", 0, 100,
         [](int, const auto&, Draw&) {
             return Shot{{}, {.noiseSigma = 3}, Backdrop::Gradient};
         }},
    };
    return all;
}

runtime::SyntheticCamera& cameraOf(int height) {
    static runtime::SyntheticCamera vga(cv::Size(640, 480), stampDesigns());
    static runtime::SyntheticCamera hd(cv::Size(1280, 720), stampDesigns());
    return height == 720 ? hd : vga;
}

runtime::StampTracker& tracker() {
    static runtime::StampTracker t(packagedDataset(), runtime::stillPictureSettings());
    return t;
}

struct Tally {
    std::size_t shown = 0, found = 0, mistaken = 0, empty = 0, falseFrames = 0;
    std::vector<double> errors;
    double cpuSeconds = 0;
    std::size_t frames = 0;
    void add(const Tally& o) {
        shown += o.shown;
        found += o.found;
        mistaken += o.mistaken;
        empty += o.empty;
        falseFrames += o.falseFrames;
        errors.insert(errors.end(), o.errors.begin(), o.errors.end());
        cpuSeconds += o.cpuSeconds;
        frames += o.frames;
    }
};

// Every condition's figures at each frame size, kept for the summary rows.
std::map<std::string, Tally>& tallies() {
    static std::map<std::string, Tally> t;
    return t;
}

Tally measure(const Condition& c, const runtime::SyntheticCamera& camera, std::uint32_t salt) {
    Tally tally;
    auto& t = tracker();
    auto one = [&](const Shot& shot, std::uint32_t seed, int design) {
        const auto frame = camera.render(shot.stamps, shot.spoil, seed, shot.backdrop);
        t.reset();
        const double start = processSeconds();
        const auto& readings = t.process(frame.picture);
        tally.cpuSeconds += processSeconds() - start;
        ++tally.frames;
        bool any = false;
        for (std::size_t r = 0; r < readings.size(); ++r) {
            if (!readings[r].inView) continue;
            if (design < 0) {
                any = true;
            } else if (static_cast<int>(r) == design) {
                ++tally.found;
                tally.errors.push_back(cornerError(readings[r].corners, frame.corners[0]));
            } else {
                ++tally.mistaken;
            }
        }
        if (design < 0) {
            ++tally.empty;
            tally.falseFrames += any;
        } else {
            ++tally.shown;
        }
    };
    std::uint32_t seed = salt;
    for (int design = 0; design < 9 && c.framesPerStamp > 0; ++design)
        for (int i = 0; i < c.framesPerStamp; ++i, ++seed) {
            Draw d(seed * 2654435761u);
            one(c.make(design, camera, d), seed, design);
        }
    for (int i = 0; i < c.emptyFrames; ++i, ++seed) {
        Draw d(seed * 2654435761u);
        one(c.make(-1, camera, d), seed, -1);
    }
    return tally;
}

void report(benchmark::State& state, const Tally& t) {
    if (t.shown > 0) {
        state.counters["recall_pct"] = 100.0 * static_cast<double>(t.found) / static_cast<double>(t.shown);
        state.counters["shown"] = static_cast<double>(t.shown);
        state.counters["mistaken"] = static_cast<double>(t.mistaken);
        state.counters["median_px"] = at(t.errors, 0.5);
        state.counters["p99_px"] = at(t.errors, 0.99);
        state.counters["over10px"] = static_cast<double>(
            std::count_if(t.errors.begin(), t.errors.end(), [](double e) { return e > 10; }));
    }
    if (t.empty > 0) {
        state.counters["false_frames"] = static_cast<double>(t.falseFrames);
        state.counters["empty"] = static_cast<double>(t.empty);
    }
    state.counters["cpu_ms_frame"] =
        1e3 * t.cpuSeconds / static_cast<double>(std::max<std::size_t>(1, t.frames));
}

void BM_Condition(benchmark::State& state, std::size_t condition, int height) {
    const Condition& c = conditions()[condition];
    for (auto _ : state) {
        Tally t =
            measure(c, cameraOf(height), static_cast<std::uint32_t>(height * 100000 + condition * 1000));
        tallies()[std::to_string(height) + "/" + c.name] = t;
        report(state, t);
    }
}

// All conditions with a stamp the right way round, at one frame size (or both: 0).
void BM_All(benchmark::State& state, int height) {
    for (auto _ : state) {
        Tally all;
        for (const auto& [key, t] : tallies())
            if (height == 0 || key.rfind(std::to_string(height) + "/", 0) == 0) all.add(t);
        report(state, all);
    }
}

const bool registered = [] {
    for (int height : {480, 720})
        for (std::size_t c = 0; c < conditions().size(); ++c)
            benchmark::RegisterBenchmark(
                (std::string("BM_Recall/") + std::to_string(height) + "/" + conditions()[c].name).c_str(),
                BM_Condition, c, height)
                ->Iterations(1)
                ->Unit(benchmark::kSecond);
    for (int height : {480, 720, 0})
        benchmark::RegisterBenchmark(
            (std::string("BM_Recall/") + (height ? std::to_string(height) : std::string("both")) + "/all")
                .c_str(),
            BM_All, height)
            ->Iterations(1);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
