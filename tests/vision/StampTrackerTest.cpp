#include <gtest/gtest.h>

#include "platform/vision/StampTracker.h"
#include "platform/vision/SyntheticCamera.h"
#include "tests/vision/StampDesigns.h"

namespace {

using runtime::FrameSpoil;
using runtime::StampView;
using runtime::StatusInfo;
using runtime::TargetStatus;

// Gives the distance of the worst corner, in pixels. Corners are compared by index, so an outline
// in the right place but read a quarter turn round still counts as a large error.
double cornerError(const runtime::StampReading& r, const std::array<cv::Point2f, 4>& truth) {
    double e = 0;
    for (int i = 0; i < 4; ++i)
        e = std::max(e,
                     cv::norm(r.corners[static_cast<std::size_t>(i)] - truth[static_cast<std::size_t>(i)]));
    return e;
}

// What a tracker that has seen nothing before sees in one frame: the targets in view.
std::vector<int> seenIn(const runtime::SyntheticFrame& frame,
                        std::vector<runtime::StampReading>* readings = nullptr) {
    static runtime::StampTracker tracker(packagedDataset());
    tracker.reset();
    const auto& r = tracker.process(frame.picture);
    std::vector<int> seen;
    for (std::size_t t = 0; t < r.size(); ++t)
        if (r[t].inView) seen.push_back(static_cast<int>(t));
    if (readings) *readings = r;
    return seen;
}

struct Limit {
    const char* what;
    StampView view;
    FrameSpoil spoil;
    // Raised to 6 for the partly covered stamp and left at 3 for the other limits.
    double cornerPixels = 3;  // how far the worst corner may be from where it is
};

// Each distortion at the limit the tracker promises: every stamp is found in a single frame, as
// itself, with its corners within a few pixels.
TEST(StampTracker, FindsEveryStampAtEachLimitOfTheViews) {
    const Limit limits[] = {
        {"small", {.size = 0.2}, {}},
        {"large", {.size = 0.9}, {}},
        {"slanted", {.size = 0.4, .tiltDegrees = 55, .tiltAxisDegrees = 30}, {}},
        {"slanted the other way", {.size = 0.4, .tiltDegrees = 55, .tiltAxisDegrees = 100}, {}},
        {"upside down", {.size = 0.4, .rollDegrees = 180}, {}},
        {"blurred", {.size = 0.4}, {.blurSigma = 2}},
        {"noisy", {.size = 0.4}, {.noiseSigma = 20}},
        {"dim", {.size = 0.4}, {.gain = 0.5}},
        {"bright", {.size = 0.4}, {.gain = 1.3, .bias = 40}},
        {"a quarter covered", {.size = 0.4, .occluded = 0.25}, {}, 6},
        {"off centre", {.size = 0.3, .centre = {0.2, 0.25}}, {}},
    };
    for (const auto& limit : limits) {
        // Eleven limits by nine stamps make 99 pictures. The seed depends on the stamp alone, so a
        // stamp is rendered with the same seed at each limit.
        for (int design = 0; design < 9; ++design) {
            StampView view = limit.view;
            view.design = design;
            auto frame = designCamera().render({view}, limit.spoil, static_cast<std::uint32_t>(100 + design));
            std::vector<runtime::StampReading> readings;
            // Comparing the whole list also fails when a second stamp is reported beside the right
            // one.
            EXPECT_EQ(seenIn(frame, &readings), std::vector<int>{design})
                << limit.what << ", stamp " << design;
            // A missed stamp has already been reported above, and its corners would mean nothing.
            if (readings[static_cast<std::size_t>(design)].inView) {
                EXPECT_LT(cornerError(readings[static_cast<std::size_t>(design)], frame.corners[0]),
                          limit.cornerPixels)
                    << limit.what << ", stamp " << design;
            }
        }
    }
}

// Just past each limit a stamp may go unseen, but it is never taken for another.
TEST(StampTracker, PastTheLimitsAStampIsMissedButNeverMistaken) {
    const Limit past[] = {
        {"tiny", {.size = 0.1}, {}},
        {"steep", {.size = 0.4, .tiltDegrees = 70}, {}},
        {"half covered", {.size = 0.4, .occluded = 0.5}, {}},
        {"very blurred", {.size = 0.4}, {.blurSigma = 4}},
        {"mostly covered", {.size = 0.4, .occluded = 0.8}, {}},
    };
    for (const auto& limit : past) {
        for (int design = 0; design < 9; ++design) {
            StampView view = limit.view;
            view.design = design;
            // An empty list passes, as a miss is allowed here; any index other than the drawn one
            // fails.
            for (int seen :
                 seenIn(designCamera().render({view}, limit.spoil, static_cast<std::uint32_t>(200 + design))))
                EXPECT_EQ(seen, design) << limit.what;
        }
    }
}

TEST(StampTracker, BusyPicturesWithoutStampsShowNone) {
    // No stamp is placed; the seed alone changes, giving forty backgrounds that must all yield an
    // empty list.
    for (std::uint32_t seed = 0; seed < 40; ++seed)
        EXPECT_TRUE(seenIn(designCamera().render({}, {}, 9000 + seed)).empty()) << "background " << seed;
}

TEST(StampTracker, TwoStampsInOneFrameAreBothFound) {
    // Each stamp is 0.35 of 640 pixels wide, about 224, and the centres are 320 pixels apart, so
    // the two do not overlap.
    StampView left{.design = targetIndex("Luna"), .size = 0.35, .rollDegrees = 10, .centre = {0.25, 0.5}};
    StampView right{
        .design = targetIndex("Catedral"), .size = 0.35, .tiltDegrees = 30, .centre = {0.75, 0.5}};
    auto frame = designCamera().render({left, right}, {}, 7);
    std::vector<runtime::StampReading> r;
    auto seen = seenIn(frame, &r);
    // seenIn lists indices in rising order, so this expectation also relies on Luna standing
    // before Catedral in the dataset. The true corners follow the order of the views instead: 0
    // for left, 1 for right.
    EXPECT_EQ(seen, (std::vector<int>{targetIndex("Luna"), targetIndex("Catedral")}));
    EXPECT_LT(cornerError(r[static_cast<std::size_t>(targetIndex("Luna"))], frame.corners[0]), 4);
    EXPECT_LT(cornerError(r[static_cast<std::size_t>(targetIndex("Catedral"))], frame.corners[1]), 4);
}

// A still picture is also looked at enlarged: stamps some 56 pixels long on a plain wall, whose
// corners lie too close together at the frame's own size (none of them found there), are found,
// nearly all, and never taken for another.
TEST(StampTracker, AStillPictureFindsStampsAFewDozenPixelsLong) {
    runtime::StampTracker tracker(packagedDataset(), runtime::stillPictureSettings());
    const cv::Size frameSize = designCamera().frameSize();
    int found = 0;
    for (int design = 0; design < 9; ++design) {
        const auto& picture = stampDesigns()[static_cast<std::size_t>(design)];
        const double fit = std::min(static_cast<double>(frameSize.width) / picture.width,
                                    static_cast<double>(frameSize.height) / picture.height);
        const StampView view{.design = design,
                             .size = 56 / (fit * std::max(picture.width, picture.height)),
                             .rollDegrees = 20.0 * design};
        tracker.reset();
        const auto& r =
            tracker.process(designCamera()
                                .render({view}, {.noiseSigma = 2}, 500 + design, runtime::Backdrop::Gradient)
                                .picture);
        for (std::size_t t = 0; t < r.size(); ++t) {
            if (!r[t].inView) continue;
            EXPECT_EQ(static_cast<int>(t), design) << "stamp " << design;
            found += static_cast<int>(t) == design;
        }
    }
    EXPECT_GE(found, 7);
}

TEST(StampTracker, OddFramesShowNothingAndBreakNothing) {
    runtime::StampTracker tracker(packagedDataset());
    std::vector<runtime::Picture> odd;
    odd.push_back({});                                                         // no picture at all
    odd.push_back({1, 1, std::vector<std::uint8_t>(4, 200)});                  // one pixel
    odd.push_back({641, 479, std::vector<std::uint8_t>(641 * 479 * 4, 128)});  // flat grey, odd sides
    // Three by two pixels at four bytes each would need 24 bytes, and only 5 are given.
    odd.push_back({3, 2, std::vector<std::uint8_t>(5, 0)});                  // fewer bytes than its sides say
    odd.push_back({2000, 8, std::vector<std::uint8_t>(2000 * 8 * 4, 255)});  // a sliver
    // One tracker takes all the pictures in turn, so it must also cope with frame sizes that
    // change between calls.
    for (const auto& picture : odd)
        for (const auto& r : tracker.process(picture))
            EXPECT_FALSE(r.inView) << picture.width << "x" << picture.height;
}

// A stamp coming into view, held, moved, and taken away again, frame by frame.
TEST(StampTracker, StatusesFollowTheStampThroughASequence) {
    runtime::StampTrackerSettings settings;
    runtime::StampTracker tracker(packagedDataset(), settings);
    const auto luna = static_cast<std::size_t>(targetIndex("Luna"));
    std::vector<std::pair<TargetStatus, StatusInfo>> changes;
    std::vector<int> changedAt;
    auto feed = [&](int frame, const std::vector<StampView>& views) {
        const auto& r = tracker.process(
            designCamera().render(views, {}, static_cast<std::uint32_t>(frame)).picture)[luna];
        if (r.changed) {
            changes.emplace_back(r.status, r.info);
            changedAt.push_back(frame);
        }
        return r;
    };
    int frame = 0;
    for (; frame < 5; ++frame) feed(frame, {});
    StampView view{.design = static_cast<int>(luna), .size = 0.4};
    bool found = false;
    for (; frame < 35; ++frame) {
        view.centre.x = 0.4 + 0.005 * (frame - 5);  // drifting slowly to the right
        view.rollDegrees = frame - 5;
        const auto& r = feed(frame, {view});
        // Once found, the stamp keeps its pose in every frame.
        if (found) {
            EXPECT_TRUE(r.pose) << "frame " << frame;
        }
        found = found || r.inView;
    }
    view.centre.x = 0.25;  // one jerk across the frame
    feed(frame++, {view});
    for (int i = 0; i < 3; ++i) feed(frame++, {view});
    const int leftAt = frame;
    for (; frame < leftAt + settings.extendedFrames + 3; ++frame) feed(frame, {});
    const std::vector<std::pair<TargetStatus, StatusInfo>> expected = {
        {TargetStatus::Detected, StatusInfo::Normal},
        {TargetStatus::Tracked, StatusInfo::Normal},
        {TargetStatus::Tracked, StatusInfo::ExcessiveMotion},
        {TargetStatus::Tracked, StatusInfo::Normal},
        {TargetStatus::ExtendedTracked, StatusInfo::Relocalizing},
        {TargetStatus::NoPose, StatusInfo::Relocalizing},
    };
    EXPECT_EQ(changes, expected) << "changes at frames " << ::testing::PrintToString(changedAt);
    ASSERT_EQ(changedAt.size(), expected.size());
    EXPECT_GE(changedAt[0], 5);
    EXPECT_LT(changedAt[0], 5 + settings.detectEvery) << "found within the frames of one search";
    EXPECT_EQ(changedAt[4], leftAt) << "missed in the frame it leaves";
    EXPECT_EQ(changedAt[5], leftAt + settings.extendedFrames);
}

// A tracker reset after following a stamp reads the next frame as a new tracker does.
TEST(StampTracker, AResetTrackerReadsAsANewOne) {
    const int luna = targetIndex("Luna");
    runtime::StampTracker used(packagedDataset());
    for (int f = 0; f < 4; ++f)
        used.process(designCamera()
                         .render({{.design = luna, .size = 0.4}}, {}, static_cast<std::uint32_t>(f))
                         .picture);
    used.reset();
    const auto frame = designCamera().render({{.design = luna, .size = 0.3, .centre = {0.3, 0.4}}}, {}, 99);
    const auto& again = used.process(frame.picture);
    runtime::StampTracker fresh(packagedDataset());
    const auto& first = fresh.process(frame.picture);
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t t = 0; t < first.size(); ++t) {
        EXPECT_EQ(again[t].status, first[t].status) << t;
        EXPECT_EQ(again[t].info, first[t].info) << t;
        EXPECT_EQ(again[t].changed, first[t].changed) << t;
        EXPECT_EQ(again[t].corners, first[t].corners) << t;
    }
    EXPECT_EQ(first[static_cast<std::size_t>(luna)].status, TargetStatus::Detected);
}

// Found face on, a stamp is followed while it turns further away than it could be found at.
TEST(StampTracker, AStampTurningAwayIsFollowedPastWhereItCouldBeFound) {
    runtime::StampTracker tracker(packagedDataset());
    const int luna = targetIndex("Luna");
    double worst = 0;
    // The tilt grows by 2 degrees a frame from 0 to 64, beyond the 55 at which a stamp must still
    // be found in a single picture. One tracker has to stay in use, since a new one would have to
    // find the stamp at the steep angle.
    for (int frame = 0; frame <= 32; ++frame) {
        StampView view{.design = luna, .size = 0.5, .tiltDegrees = 2.0 * frame, .tiltAxisDegrees = 20};
        auto shot = designCamera().render({view}, {.noiseSigma = 3}, static_cast<std::uint32_t>(frame));
        const auto& r = tracker.process(shot.picture)[static_cast<std::size_t>(luna)];
        // Ends the test at the first loss, where the message tells the angle reached.
        ASSERT_TRUE(r.inView) << "lost at " << 2 * frame << " degrees";
        worst = std::max(worst, cornerError(r, shot.corners[0]));
    }
    EXPECT_LT(worst, 4) << "corners drift while following";
}

// Seen straight on, the stamp's pose is in front of the camera at the distance its size implies.
TEST(StampTracker, APoseStraightAheadIsInFrontOfTheCamera) {
    const auto luna = static_cast<std::size_t>(targetIndex("Luna"));
    std::vector<runtime::StampReading> r;
    seenIn(designCamera().render({{.design = static_cast<int>(luna), .size = 0.5}}, {}, 3), &r);
    ASSERT_TRUE(r[luna].pose);
    const auto& pose = *r[luna].pose;
    // 40 units wide over half the width of a 60-degree view: 40 / (2 * 0.5 * tan 30°).
    EXPECT_NEAR(pose.position.z, 40 / std::tan(30 * CV_PI / 180), 2.0);
    EXPECT_NEAR(pose.position.x, 0, 1.0);
    EXPECT_NEAR(pose.position.y, 0, 1.0);
    // A quaternion and its negative are the same rotation, so only the size of w counts; 1 means
    // no turn at all.
    EXPECT_NEAR(std::abs(pose.rotation.w), 1, 0.01) << "facing the camera, upright";
}

}  // namespace
