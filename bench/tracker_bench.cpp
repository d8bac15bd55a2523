// The tracker that sees, on synthetic camera sequences made from the stamps' own designs: how
// often it finds the right stamp, how often it sees one that is not there, how well it places the
// corners, how still a still stamp stays, and what a frame costs, beside the bare library calls
// the same work is made of.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/video/tracking.hpp>

#include "platform/vision/GreyFrame.h"
#include "platform/vision/StampTracker.h"
#include "platform/vision/SyntheticCamera.h"
#include "tests/vision/StampDesigns.h"

namespace {

using runtime::FrameSpoil;
using runtime::StampView;

// Mean distance in pixels over the four corners, compared index by index: one corner 4 px off and
// three exact give 1. The same outline with its corners listed from another starting point scores
// badly, so a stamp read the wrong way round shows up as a large error.
double cornerError(const std::array<cv::Point2f, 4>& a, const std::array<cv::Point2f, 4>& b) {
    double e = 0;
    for (std::size_t i = 0; i < 4; ++i) e += cv::norm(a[i] - b[i]) / 4;
    return e;
}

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

// The view is worked out from the start each time and not from the frame before, so frames can be
// asked for in any order. "far" at frame 19 has size 0.15 + 19 * 0.002 = 0.188, and "slanting"
// reaches a tilt of 30 + 19 * 1.5 = 58.5 degrees. The tilt axis is not changed.
StampView at(const Sequence& s, int frame, int design) {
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

// Measures quality rather than speed. The 11 sequences with 9 designs and 20 frames show 1,980
// stamps, and the pairs add 9 * 10 * 2 = 180, so recall is taken over 2,160. The counts are
// declared inside the loop and start afresh with each iteration.
void BM_RecognitionOnTheSyntheticSet(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t shown = 0, found = 0, mistaken = 0, emptyFrames = 0, falseFrames = 0, lateStarts = 0;
        std::vector<double> errors;
        for (const auto& s : kSequences) {
            for (int design = 0; design < 9; ++design) {
                // A new tracker for each stamp and sequence, so that the first frame is met
                // without anything followed from earlier pictures.
                runtime::StampTracker tracker(packagedDataset());
                for (int f = 0; f < 20; ++f) {
                    // `f * 31 + design` differs for every pair of frame and design, because there
                    // are fewer than 31 designs: frame 2 of design 3 gives 65. It depends on
                    // nothing else, so each run asks for the same pictures.
                    auto shot = designCamera().render({at(s, f, design)}, s.spoil,
                                                      static_cast<std::uint32_t>(f * 31 + design));
                    const auto& readings = tracker.process(shot.picture);
                    ++shown;
                    for (std::size_t t = 0; t < readings.size(); ++t) {
                        if (!readings[t].inView) continue;
                        // A reading's position names its stamp, so this relies on the targets of
                        // the dataset being in the same order as the design numbers. One frame can
                        // add both a right find and mistaken ones.
                        if (static_cast<int>(t) != design) {
                            ++mistaken;
                            continue;
                        }
                        ++found;
                        errors.push_back(cornerError(readings[t].corners, shot.corners[0]));
                    }
                    // Counts stamps not seen in their very first frame, which tells a slow start
                    // apart from a stamp lost later on; recall alone mixes the two.
                    if (f == 0 && !readings[static_cast<std::size_t>(design)].inView) ++lateStarts;
                }
            }
        }
        // Two stamps at once.
        for (int design = 0; design < 9; ++design) {
            runtime::StampTracker tracker(packagedDataset());
            // Never the same as `design`: 0 goes with 4, and 7 with 2. Over the nine rounds each
            // design is once the turning stamp on the left and once the tilted one on the right.
            const int other = (design + 4) % 9;
            for (int f = 0; f < 10; ++f) {
                StampView a{.design = design, .size = 0.35, .rollDegrees = 2.0 * f, .centre = {0.27, 0.5}};
                StampView b{.design = other, .size = 0.35, .tiltDegrees = 20, .centre = {0.73, 0.5}};
                auto shot =
                    designCamera().render({a, b}, {.noiseSigma = 4}, static_cast<std::uint32_t>(500 + f));
                const auto& readings = tracker.process(shot.picture);
                // Two stamps are shown in each picture. Their corners are not measured here, so
                // the corner figures below come from the single stamps alone.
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
        // Busy pictures without any stamp.
        runtime::StampTracker tracker(packagedDataset());
        for (std::uint32_t f = 0; f < 300; ++f) {
            ++emptyFrames;
            bool any = false;
            for (const auto& r :
                 tracker.process(designCamera().render({}, {.noiseSigma = 3}, 20000 + f).picture))
                any = any || r.inView;
            // Adds one at most for a frame, however many stamps were seen in it, so the percentage
            // is one of frames and not of sightings.
            falseFrames += any;
        }
        // The two corner figures are read by position, which needs sorted values: of 2,000 errors,
        // the 95th percentile is the one at index 1900. With nothing found they are given as -1,
        // which no real distance can be.
        std::sort(errors.begin(), errors.end());
        state.counters["recall_pct"] = 100.0 * static_cast<double>(found) / static_cast<double>(shown);
        state.counters["false_frames_pct"] =
            100.0 * static_cast<double>(falseFrames) / static_cast<double>(emptyFrames);
        state.counters["mistaken"] = static_cast<double>(mistaken);
        state.counters["first_frame_misses"] = static_cast<double>(lateStarts);
        state.counters["median_corner_px"] = errors.empty() ? -1 : errors[errors.size() / 2];
        state.counters["p95_corner_px"] = errors.empty() ? -1 : errors[errors.size() * 95 / 100];
    }
}
BENCHMARK(BM_RecognitionOnTheSyntheticSet)->Iterations(1)->Unit(benchmark::kSecond);

// A stamp held still in front of a noisy camera: how much its corners wander.
void BM_JitterOfAStillStamp(benchmark::State& state) {
    // The view is the same in all 30 frames, and only the number given for the spoiling changes,
    // so whatever movement is read comes from the noise and the tracker.
    for (auto _ : state) {
        std::vector<double> wander;
        for (int design = 0; design < 9; ++design) {
            runtime::StampTracker tracker(packagedDataset());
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
                // Root mean square distance from the corner's own mean place: two sightings 2 px
                // apart are each 1 px from the middle, which gives 1. A corner that is steadily in
                // the wrong place adds nothing here; `cornerError` is what measures that.
                for (const auto& s : seen) sq += std::pow(cv::norm(cv::Point2d(s[c]) - mean), 2);
                wander.push_back(std::sqrt(sq / static_cast<double>(seen.size())));
            }
        }
        // The worst of the 36 corners (nine stamps, four each), not their average.
        state.counters["jitter_rms_px"] = *std::max_element(wander.begin(), wander.end());
    }
}
BENCHMARK(BM_JitterOfAStillStamp)->Iterations(1)->Unit(benchmark::kSecond);

// Renders the pictures ahead, so that their cost stays out of the timed loops. Each frame starts
// from a fresh copy of `views`, so the drift is `drift * f` from the original place: 0.002 over 64
// frames ends 0.126 away. Empty `views` gives pictures without a stamp.
std::vector<runtime::Picture> framesOf(const std::vector<StampView>& views, int count, double drift) {
    std::vector<runtime::Picture> frames;
    for (int f = 0; f < count; ++f) {
        auto v = views;
        for (auto& view : v) view.centre.x += drift * f;
        frames.push_back(designCamera().render(v, {.noiseSigma = 3}, static_cast<std::uint32_t>(f)).picture);
    }
    return frames;
}

// Looking for all nine stamps in a frame that shows none of them (what every frame costs while
// nothing is in view), beside the bare feature extraction and matching it is made of.
void BM_DetectionAgainstAllNine(benchmark::State& state) {
    const auto frames = framesOf({}, 16, 0);
    runtime::StampTracker tracker(packagedDataset());
    std::size_t i = 0, seen = 0;
    for (auto _ : state) {
        for (const auto& r : tracker.process(frames[i++ % frames.size()])) seen += r.inView;
    }
    // A single sighting spoils the case, since the frames timed here must be ones in which nothing
    // is found.
    if (seen) state.SkipWithError("saw a stamp in pictures without any");
    state.SetItemsProcessed(state.iterations());
}
// Wall time, because OpenCV may spread its work over several threads, which the CPU time of the
// main thread would not show.
BENCHMARK(BM_DetectionAgainstAllNine)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DetectionAgainstAllNine_BareLibraryCalls(benchmark::State& state) {
    const auto frames = framesOf({}, 16, 0);
    cv::Mat train;
    // Stacks the descriptors of all nine targets as rows of one matrix, so that a single matching
    // call covers them all.
    for (const auto& t : packagedDataset().targets) train.push_back(t.descriptors);
    // The number of features is taken from the tracker's own default settings, so a change there
    // carries over to this side. The 2 after the first level is the number of points compared per
    // descriptor element, which is what plain Hamming distance below goes with.
    auto orb = cv::ORB::create(runtime::StampTrackerSettings{}.frameFeatures, 1.2f, 8, 19, 0, 2,
                               cv::ORB::HARRIS_SCORE, 19, 12);
    cv::BFMatcher matcher(cv::NORM_HAMMING);
    std::size_t i = 0, matched = 0;
    for (auto _ : state) {
        std::vector<cv::KeyPoint> k;
        cv::Mat d;
        orb->detectAndCompute(runtime::greyOf(frames[i++ % frames.size()]), cv::noArray(), k, d);
        std::vector<std::vector<cv::DMatch>> knn;
        matcher.knnMatch(d, train, knn, 3);
        // `knnMatch` gives one entry for each descriptor of the frame, however poor its matches,
        // so this shows that features were found and not that a stamp was recognised.
        matched += knn.size();
    }
    benchmark::DoNotOptimize(matched);
    if (!matched) state.SkipWithError("matched nothing");
}
BENCHMARK(BM_DetectionAgainstAllNine_BareLibraryCalls)->Unit(benchmark::kMillisecond)->UseRealTime();

// Following one known stamp from frame to frame (a dataset of that stamp alone, so nothing else
// is looked for), beside bare optical flow and a homography over the same points.
void BM_FollowingAKnownStamp(benchmark::State& state) {
    const int luna = targetIndex("Luna");
    runtime::StampDataset one;
    // With a single target in the dataset the stamp's reading is at index 0, while the pictures
    // are still drawn with its number in the full set.
    one.targets.push_back(packagedDataset().targets[static_cast<std::size_t>(luna)]);
    const auto frames = framesOf({{.design = luna, .size = 0.5, .tiltDegrees = 15}}, 64, 0.002);
    runtime::StampTracker tracker(one);
    // The first frame is handled outside the timed loop, so the first search for the stamp is not
    // counted as following.
    tracker.process(frames[0]);
    std::size_t i = 1, inView = 0, n = 0;
    for (auto _ : state) {
        if (i == frames.size()) i = 1;  // a jump back is one re-detection every 63 frames
        inView += tracker.process(frames[i++])[0].inView;
        ++n;
    }
    // Asks for at least nine frames in ten, in whole numbers: of 100 frames, 90 pass and 89 do
    // not.
    if (inView * 10 < n * 9) state.SkipWithError("lost the stamp");
}
BENCHMARK(BM_FollowingAKnownStamp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FollowingAKnownStamp_BareLibraryCalls(benchmark::State& state) {
    const int luna = targetIndex("Luna");
    const auto frames = framesOf({{.design = luna, .size = 0.5, .tiltDegrees = 15}}, 64, 0.002);
    std::vector<cv::Mat> grey;
    // Converted before the loop, so only the optical flow and the homography are timed on this
    // side.
    for (const auto& f : frames) grey.push_back(runtime::greyOf(f));
    std::vector<cv::Point2f> start;
    // Up to 250 points, at least 5 px apart, picked once in the first frame. They are not replaced
    // later, so every iteration handles the same number of points.
    cv::goodFeaturesToTrack(grey[0], start, 250, 0.01, 5);
    std::size_t i = 1, kept = 0;
    for (auto _ : state) {
        // Goes back to 1 and not 0, because each step also reads the frame before it.
        if (i == grey.size()) i = 1;
        std::vector<cv::Point2f> next;
        std::vector<unsigned char> ok;
        std::vector<float> err;
        cv::calcOpticalFlowPyrLK(grey[i - 1], grey[i], start, next, ok, err, cv::Size(21, 21), 3);
        // All the points are passed on, whatever `ok` says about them; RANSAC leaves out of the
        // fit those more than 3 px from where the homography puts them.
        cv::Mat h = cv::findHomography(start, next, cv::RANSAC, 3.0);
        kept += static_cast<std::size_t>(!h.empty());
        ++i;
    }
    benchmark::DoNotOptimize(kept);
    if (!kept) state.SkipWithError("no homography");
}
BENCHMARK(BM_FollowingAKnownStamp_BareLibraryCalls)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
