// The tracker that sees, on synthetic camera sequences made from the stamps' own designs and the
// packaged nine-stamp dataset: how often it finds the right stamp, how soon, how often it sees one
// that is not there, how well it places the corners, how still a still stamp stays, and what a
// frame of a recording costs on the path `play --camera` runs (the recording's pictures read and
// decoded, then the tracker), beside the same work done with the library's calls alone.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/video/tracking.hpp>

#include "bench/support/TrackerFigures.h"
#include "platform/image/PngEncoder.h"
#include "platform/vision/CameraFeed.h"
#include "platform/vision/GreyFrame.h"
#include "platform/vision/StampTracker.h"
#include "platform/vision/SyntheticCamera.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/vision/StampDesigns.h"

namespace {

using runtime::FrameSpoil;
using runtime::StampView;

using bench::at;
using bench::cornerError;

// How a view changes from one frame to the next.
struct Change {
    // Amounts added per frame. Zero means unchanged, so a sequence names only what moves.
    double size = 0, tiltDegrees = 0, rollDegrees = 0;
    cv::Point2d centre{0, 0};
    double occluded = 0;
};

// `spoil` stays the same through all the frames of a sequence; only the view changes.
struct Sequence {
    const char* what;
    StampView start;
    Change change;
    FrameSpoil spoil;
};

// Each sequence: a stamp comes into view and moves for 20 frames; every class runs for every stamp.
// "far" starts at 15% of the size at which the stamp fits the frame, "steep" at 60 degrees.
const Sequence kSequences[] = {
    {"far", {.size = 0.15}, {.size = 0.002, .rollDegrees = 1}, {}},
    {"near", {.size = 0.9}, {.size = -0.002, .rollDegrees = -1}, {}},
    {"mid", {.size = 0.45}, {.rollDegrees = 3, .centre = {0.004, 0.002}}, {}},
    {"slanting", {.size = 0.4, .tiltDegrees = 30, .tiltAxisDegrees = 40}, {.tiltDegrees = 1.5}, {}},
    {"steep", {.size = 0.4, .tiltDegrees = 60, .tiltAxisDegrees = 120}, {.rollDegrees = 1}, {}},
    {"turning", {.size = 0.4, .rollDegrees = 0}, {.rollDegrees = 9}, {}},
    {"blurred", {.size = 0.4}, {.centre = {0.003, 0}}, {.blurSigma = 2}},
    {"noisy", {.size = 0.4}, {.centre = {0, 0.003}}, {.noiseSigma = 20}},
    {"dim", {.size = 0.4}, {.rollDegrees = 2}, {.gain = 0.5}},
    {"bright", {.size = 0.4}, {.rollDegrees = -2}, {.gain = 1.3, .bias = 40}},
    {"covered", {.size = 0.4, .occluded = 0.1}, {.occluded = 0.01}, {}},
};

StampView viewAt(const Sequence& s, int frame, int design) {
    StampView v = s.start;
    v.design = design;
    v.size += s.change.size * frame;
    v.tiltDegrees += s.change.tiltDegrees * frame;
    v.rollDegrees += s.change.rollDegrees * frame;
    v.centre.x += s.change.centre.x * frame;
    v.centre.y += s.change.centre.y * frame;
    v.occluded += s.change.occluded * frame;
    return v;
}

// Recognition on the synthetic set. A stamp is counted from the first frame whose features are
// searched (the tracker looks for stamps not in view in one frame of a few): the frames before are
// the status latency, reported on its own. Arguments: the guided re-match and the alignment on or
// off, to show what each gives.
void BM_RecognitionOnTheSyntheticSet(benchmark::State& state) {
    runtime::StampTrackerSettings settings;
    settings.guidedRematch = state.range(0) != 0;
    settings.alignToDesign = state.range(1) != 0;
    runtime::StampTracker tracker(packagedDataset(), settings);
    for (auto _ : state) {
        std::size_t shown = 0, found = 0, mistaken = 0, falseFrames = 0;
        std::vector<double> errors, latencies;
        double worstLatency = 0;
        for (const auto& s : kSequences) {
            for (int design = 0; design < 9; ++design) {
                tracker.reset();
                bool searched = false;
                int firstSeen = -1;
                for (int f = 0; f < 20; ++f) {
                    auto shot = designCamera().render({viewAt(s, f, design)}, s.spoil,
                                                      static_cast<std::uint32_t>(f * 31 + design));
                    const auto& readings = tracker.process(shot.picture);
                    searched = searched || tracker.searched();
                    shown += searched;
                    for (std::size_t t = 0; t < readings.size(); ++t) {
                        if (!readings[t].inView) continue;
                        if (static_cast<int>(t) != design) {
                            ++mistaken;
                            continue;
                        }
                        found += searched;
                        if (firstSeen < 0) firstSeen = f;
                        errors.push_back(cornerError(readings[t].corners, shot.corners[0]));
                    }
                }
                const double latency = firstSeen < 0 ? 20 : firstSeen;
                latencies.push_back(latency);
                worstLatency = std::max(worstLatency, latency);
            }
        }
        // Two stamps at once.
        for (int design = 0; design < 9; ++design) {
            tracker.reset();
            const int other = (design + 4) % 9;
            for (int f = 0; f < 10; ++f) {
                StampView a{.design = design, .size = 0.35, .rollDegrees = 2.0 * f, .centre = {0.27, 0.5}};
                StampView b{.design = other, .size = 0.35, .tiltDegrees = 20, .centre = {0.73, 0.5}};
                auto shot =
                    designCamera().render({a, b}, {.noiseSigma = 4}, static_cast<std::uint32_t>(500 + f));
                const auto& readings = tracker.process(shot.picture);
                if (f < settings.detectEvery) continue;
                shown += 2;
                for (std::size_t t = 0; t < readings.size(); ++t) {
                    if (!readings[t].inView) continue;
                    if (static_cast<int>(t) == design || static_cast<int>(t) == other)
                        ++found;
                    else
                        ++mistaken;
                }
            }
        }
        // Busy pictures without any stamp, each searched as a first frame.
        constexpr std::uint32_t kEmptyFrames = 1000;
        for (std::uint32_t f = 0; f < kEmptyFrames; ++f) {
            tracker.reset();
            bool any = false;
            for (const auto& r :
                 tracker.process(designCamera().render({}, {.noiseSigma = 3}, 20000 + f).picture))
                any = any || r.inView;
            falseFrames += any;
        }
        state.counters["recall_pct"] = 100.0 * static_cast<double>(found) / static_cast<double>(shown);
        state.counters["false_frames"] = static_cast<double>(falseFrames);
        state.counters["empty_frames"] = kEmptyFrames;
        state.counters["mistaken"] = static_cast<double>(mistaken);
        state.counters["latency_median_frames"] = at(latencies, 0.5);
        state.counters["latency_max_frames"] = worstLatency;
        state.counters["median_corner_px"] = at(errors, 0.5);
        state.counters["p95_corner_px"] = at(errors, 0.95);
    }
}
BENCHMARK(BM_RecognitionOnTheSyntheticSet)
    ->ArgNames({"rematch", "align"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// A stamp held still in front of a noisy camera: how much its corners wander.
void BM_JitterOfAStillStamp(benchmark::State& state) {
    runtime::StampTracker tracker(packagedDataset());
    for (auto _ : state) {
        std::vector<double> wander;
        for (int design = 0; design < 9; ++design) {
            tracker.reset();
            std::vector<std::array<cv::Point2f, 4>> seen;
            for (int f = 0; f < 30; ++f) {
                auto shot = designCamera().render({{.design = design, .size = 0.5, .tiltDegrees = 20}},
                                                  {.noiseSigma = 6}, static_cast<std::uint32_t>(f));
                const auto& r = tracker.process(shot.picture)[static_cast<std::size_t>(design)];
                if (r.inView) seen.push_back(r.corners);
            }
            for (std::size_t c = 0; c < 4; ++c) {
                cv::Point2d mean(0, 0);
                for (const auto& s : seen) mean += cv::Point2d(s[c]);
                mean *= 1.0 / static_cast<double>(seen.size());
                double sq = 0;
                for (const auto& s : seen) sq += std::pow(cv::norm(cv::Point2d(s[c]) - mean), 2);
                wander.push_back(std::sqrt(sq / static_cast<double>(seen.size())));
            }
        }
        state.counters["jitter_rms_px"] = *std::max_element(wander.begin(), wander.end());
    }
}
BENCHMARK(BM_JitterOfAStillStamp)->Iterations(1)->Unit(benchmark::kSecond);

// A recording as a user makes one: 300 VGA frames, the moon stamp coming into view after a few
// frames and moving across it, turning and tilting, written as PNG pictures to a folder.
class Recording {
public:
    static constexpr int kFrames = 300;
    static constexpr int kStampFrom = 10;

    Recording() {
        const int luna = targetIndex("Luna");
        for (int f = 0; f < kFrames; ++f) {
            std::vector<StampView> views;
            if (f >= kStampFrom) {
                const double t = (f - kStampFrom) / 30.0;  // seconds at 30 frames a second
                views.push_back({.design = luna,
                                 .size = 0.35 + 0.1 * std::sin(t),
                                 .tiltDegrees = 15 + 10 * std::sin(0.7 * t),
                                 .tiltAxisDegrees = 30,
                                 .rollDegrees = 20 * std::sin(0.5 * t),
                                 .centre = {0.5 + 0.2 * std::sin(0.9 * t), 0.5 + 0.1 * std::cos(0.6 * t)}});
            }
            const auto png = runtime::PngEncoder::encode(
                designCamera().render(views, {.noiseSigma = 3}, static_cast<std::uint32_t>(f)).picture,
                runtime::PngEffort::Fastest);
            char name[32];
            std::snprintf(name, sizeof name, "frame%04d.png", f);
            std::ofstream(folder_.path() / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        }
    }
    const std::filesystem::path& path() const { return folder_.path(); }

private:
    TemporaryFolder folder_;
};

const Recording& recording() {
    static const Recording r;
    return r;
}

// The processor time of the whole process (the library's own worker threads too), and the clock.
struct Stopwatch {
    static double processSeconds() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = processSeconds();
    double cpuMs() const { return (processSeconds() - cpu) * 1e3; }
    double wallMs() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
    }
};

// Each frame's costs; a frame's tracking alone is its processor time less its picture's decoding.
struct FrameCosts {
    std::vector<double> cpu, wall, searchCpu, followCpu, decodeCpu, searchTrackCpu, followTrackCpu;
    std::size_t frames = 0, inView = 0;

    void add(bool searched, double frameCpu, double frameWall, double decode) {
        cpu.push_back(frameCpu);
        wall.push_back(frameWall);
        decodeCpu.push_back(decode);
        (searched ? searchCpu : followCpu).push_back(frameCpu);
        (searched ? searchTrackCpu : followTrackCpu).push_back(frameCpu - decode);
    }

    void report(benchmark::State& state) const {
        state.counters["cpu_median_ms"] = at(cpu, 0.5);
        state.counters["cpu_p95_ms"] = at(cpu, 0.95);
        state.counters["wall_median_ms"] = at(wall, 0.5);
        state.counters["search_frames"] = static_cast<double>(searchCpu.size());
        state.counters["search_cpu_median_ms"] = at(searchCpu, 0.5);
        state.counters["search_cpu_max_ms"] = at(searchCpu, 1.0);
        state.counters["follow_cpu_median_ms"] = at(followCpu, 0.5);
        state.counters["decode_cpu_median_ms"] = at(decodeCpu, 0.5);
        state.counters["search_track_cpu_median_ms"] = at(searchTrackCpu, 0.5);
        state.counters["follow_track_cpu_median_ms"] = at(followTrackCpu, 0.5);
        // Over every frame: the frames that align a followed stamp cost more than the median says.
        double tracking = 0;
        for (double c : searchTrackCpu) tracking += c;
        for (double c : followTrackCpu) tracking += c;
        state.counters["track_cpu_mean_ms"] =
            tracking / static_cast<double>(std::max<std::size_t>(1, cpu.size()));
        state.counters["in_view_pct"] = 100.0 * static_cast<double>(inView) / static_cast<double>(frames);
    }
};

// What each frame of the recording costs with the nine-stamp dataset, read as `play --camera`
// reads it: the next picture from the folder, decoded, then the tracker.
void BM_RecordingOnTheCameraPath(benchmark::State& state) {
    const auto& rec = recording();
    FrameCosts costs;
    for (auto _ : state) {
        auto feed = runtime::CameraFeed::open(rec.path());
        if (!feed) {
            state.SkipWithError(feed.error().message.c_str());
            return;
        }
        runtime::StampTracker tracker(packagedDataset());
        const auto luna = static_cast<std::size_t>(targetIndex("Luna"));
        for (int f = 0;; ++f) {
            Stopwatch watch;
            auto next = feed->next();
            if (!next || !*next) break;
            const double decode = watch.cpuMs();
            const auto& r = tracker.process(**next);
            costs.add(tracker.searched(), watch.cpuMs(), watch.wallMs(), decode);
            if (f >= Recording::kStampFrom) {
                ++costs.frames;
                costs.inView += r[luna].inView;
            }
        }
    }
    if (costs.inView * 10 < costs.frames * 9) state.SkipWithError("the stamp was out of view too often");
    costs.report(state);
}
BENCHMARK(BM_RecordingOnTheCameraPath)->Iterations(1)->Unit(benchmark::kSecond);

// The same work with the library's calls alone: the same pictures decoded the same way; in one
// frame of three and when the stamp is lost (as the tracker looks for stamps), ORB features (the tracker's
// settings) matched against all nine stamps' descriptors with the library's brute-force matcher (two nearest,
// the ratio test) and a RANSAC homography per stamp; in the others, optical flow on the same number of the
// stamp's points and a homography.
void BM_RecordingOnTheCameraPath_BareLibraryCalls(benchmark::State& state) {
    const auto& rec = recording();
    const auto& dataset = packagedDataset();
    cv::Mat train;
    std::vector<int> targetOfRow;
    std::vector<cv::Point2f> designOfRow;
    for (std::size_t t = 0; t < dataset.targets.size(); ++t) {
        train.push_back(dataset.targets[t].descriptors);
        for (const auto& p : dataset.targets[t].points) {
            targetOfRow.push_back(static_cast<int>(t));
            designOfRow.push_back(p);
        }
    }
    const runtime::StampTrackerSettings settings;
    auto orb = cv::ORB::create(settings.frameFeatures, 1.2f, 8, 19, 0, 2, cv::ORB::HARRIS_SCORE, 19, 12);
    cv::BFMatcher matcher(cv::NORM_HAMMING);
    cv::setNumThreads(0);  // on one thread, as the tracker runs the library
    FrameCosts costs;
    for (auto _ : state) {
        auto feed = runtime::CameraFeed::open(rec.path());
        if (!feed) {
            state.SkipWithError(feed.error().message.c_str());
            return;
        }
        std::vector<cv::Point2f> points;  // the stamp's, in the previous frame
        cv::Mat previous;
        int sinceSearch = settings.detectEvery;
        for (int f = 0;; ++f) {
            Stopwatch watch;
            auto next = feed->next();
            if (!next || !*next) break;
            const double decode = watch.cpuMs();
            const cv::Mat grey = runtime::greyOf(**next);
            bool seen = false, lost = false;
            if (!points.empty()) {
                std::vector<cv::Point2f> moved;
                std::vector<unsigned char> ok;
                std::vector<float> err;
                cv::calcOpticalFlowPyrLK(previous, grey, points, moved, ok, err, cv::Size(21, 21), 3);
                std::vector<cv::Point2f> from, to;
                for (std::size_t i = 0; i < ok.size(); ++i)
                    if (ok[i]) {
                        from.push_back(points[i]);
                        to.push_back(moved[i]);
                    }
                std::vector<unsigned char> inliers;
                if (from.size() >= 8 && !cv::findHomography(from, to, cv::RANSAC, 3.0, inliers).empty()) {
                    points.clear();
                    for (std::size_t i = 0; i < inliers.size(); ++i)
                        if (inliers[i]) points.push_back(to[i]);
                    seen = points.size() >= 8;
                }
                if (!seen) {
                    points.clear();
                    lost = true;
                }
            }
            // The other eight stamps are looked for as the tracker looks for them.
            const bool search = lost || ++sinceSearch >= settings.detectEvery;
            if (search) {
                sinceSearch = 0;
                std::vector<cv::KeyPoint> keys;
                cv::Mat descriptors;
                orb->detectAndCompute(grey, cv::noArray(), keys, descriptors);
                std::vector<std::vector<cv::DMatch>> knn;
                if (!descriptors.empty()) matcher.knnMatch(descriptors, train, knn, 2);
                std::vector<std::vector<cv::Point2f>> design(dataset.targets.size()),
                    frame(dataset.targets.size());
                for (const auto& m : knn) {
                    if (m.size() < 2 || m[0].distance >= 0.8f * m[1].distance) continue;
                    const auto t =
                        static_cast<std::size_t>(targetOfRow[static_cast<std::size_t>(m[0].trainIdx)]);
                    design[t].push_back(designOfRow[static_cast<std::size_t>(m[0].trainIdx)]);
                    frame[t].push_back(keys[static_cast<std::size_t>(m[0].queryIdx)].pt);
                }
                for (std::size_t t = 0; t < design.size(); ++t) {
                    if (design[t].size() < 15) continue;
                    std::vector<unsigned char> inliers;
                    if (cv::findHomography(design[t], frame[t], cv::RANSAC, 5.0, inliers).empty()) continue;
                    std::vector<cv::Point2f> kept;
                    for (std::size_t i = 0; i < inliers.size(); ++i)
                        if (inliers[i]) kept.push_back(frame[t][i]);
                    if (kept.size() >= 15 && kept.size() > points.size()) points = kept;
                }
                seen = !points.empty();
            }
            previous = grey;
            costs.add(search, watch.cpuMs(), watch.wallMs(), decode);
            if (f >= Recording::kStampFrom) {
                ++costs.frames;
                costs.inView += seen;
            }
        }
    }
    if (costs.inView * 2 < costs.frames) state.SkipWithError("the library's calls lost the stamp");
    costs.report(state);
}
BENCHMARK(BM_RecordingOnTheCameraPath_BareLibraryCalls)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
