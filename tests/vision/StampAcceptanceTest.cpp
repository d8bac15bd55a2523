// What the tracker takes for a stamp: features that leave the stamp its share of a busy frame,
// agreeing points that cover the design (or a design's picture that confirms them), corners a
// camera could see a flat stamp at, never the design's mirror image; and where it puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <opencv2/imgproc.hpp>

#include "platform/vision/CameraModel.h"
#include "platform/vision/FeatureExtractor.h"
#include "platform/vision/GreyFrame.h"
#include "platform/vision/StampRecognizer.h"
#include "platform/vision/StampTracker.h"
#include "platform/vision/SyntheticCamera.h"
#include "tests/vision/StampDesigns.h"

namespace {

using runtime::Backdrop;
using runtime::FeatureExtractor;
using runtime::FeatureSpread;
using runtime::StampView;

int featuresOn(const runtime::Features& f, const std::array<cv::Point2f, 4>& corners) {
    const std::vector<cv::Point2f> outline(corners.begin(), corners.end());
    return static_cast<int>(std::count_if(f.keypoints.begin(), f.keypoints.end(), [&](const cv::KeyPoint& k) {
        return cv::pointPolygonTest(outline, k.pt, false) > 0;
    }));
}

// On an addressed envelope the letters' corners are the strongest in the frame: kept by strength
// alone, nearly all the features are on the text. Spread over the frame, the stamp keeps most of
// its share by area (the cells on its edge go to the text's stronger corners).
TEST(FrameFeatures, SpreadOverTheFrameTheStampOnAnEnvelopeKeepsItsShare) {
    constexpr int kBudget = 1500;
    const FeatureExtractor strongest(kBudget, FeatureSpread::Strongest), spread(kBudget, FeatureSpread::Grid);
    for (const char* name : {"Astronauta", "Navidad", "ValoresTiempo"}) {
        const auto frame = designCamera().render(
            {{.design = targetIndex(name), .size = 0.4, .rollDegrees = 60}}, {}, 103, Backdrop::Text);
        const cv::Mat grey = runtime::greyOf(frame.picture);
        const std::vector<cv::Point2f> outline(frame.corners[0].begin(), frame.corners[0].end());
        const double share = cv::contourArea(outline) / static_cast<double>(grey.total());
        const auto byStrength = strongest.extract(grey), spreadOut = spread.extract(grey);
        EXPECT_EQ(spreadOut.keypoints.size(), static_cast<std::size_t>(kBudget)) << name;
        EXPECT_EQ(spreadOut.descriptors.rows, static_cast<int>(spreadOut.keypoints.size())) << name;
        EXPECT_GE(featuresOn(spreadOut, frame.corners[0]), 0.6 * share * kBudget) << name;
        EXPECT_GT(featuresOn(spreadOut, frame.corners[0]), 2 * featuresOn(byStrength, frame.corners[0]))
            << name;
    }
}

TEST(FrameFeatures, AFrameWithFewerCornersThanTheBudgetKeepsThemAll) {
    cv::Mat grey(240, 320, CV_8U, cv::Scalar(128));
    cv::rectangle(grey, {100, 80}, {180, 150}, cv::Scalar(20), cv::FILLED);
    const auto f = FeatureExtractor(1500, FeatureSpread::Grid).extract(grey);
    EXPECT_GT(f.keypoints.size(), 0u);
    EXPECT_LT(f.keypoints.size(), 1500u);
    EXPECT_EQ(f.descriptors.rows, static_cast<int>(f.keypoints.size()));
    const auto flat =
        FeatureExtractor(1500, FeatureSpread::Grid).extract(cv::Mat(240, 320, CV_8U, cv::Scalar(9)));
    EXPECT_TRUE(flat.keypoints.empty());
    EXPECT_EQ(flat.descriptors.cols, FeatureExtractor::kDescriptorBytes);
}

// The design's own features, split where the recognizer splits them into quadrants.
struct Quadrants {
    explicit Quadrants(const runtime::StampTargetFeatures& t) : points(t.points) {
        std::vector<float> xs, ys;
        for (const auto& p : points) {
            xs.push_back(p.x);
            ys.push_back(p.y);
        }
        std::nth_element(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(xs.size() / 2), xs.end());
        std::nth_element(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(ys.size() / 2), ys.end());
        middle = {xs[xs.size() / 2], ys[ys.size() / 2]};
    }
    int of(cv::Point2f p) const { return (p.x >= middle.x ? 1 : 0) + (p.y >= middle.y ? 2 : 0); }
    std::vector<cv::Point2f> points;
    cv::Point2f middle;
};

TEST(StampRecognizer, APlacementIsTakenOnlyWhenItsPointsCoverThreeQuadrantsOfTheDesign) {
    const auto& dataset = packagedDataset();
    const runtime::StampRecognizer recognizer(dataset);
    struct Case {
        const char* what;
        std::function<bool(int quadrant, std::size_t i)> keep;
        bool covers;
    };
    const Case cases[] = {
        {"all of the design", [](int, std::size_t) { return true; }, true},
        {"one quadrant hidden", [](int q, std::size_t) { return q != 3; }, true},
        {"the top half only", [](int q, std::size_t) { return q < 2; }, false},
        {"the left half only", [](int q, std::size_t) { return q % 2 == 0; }, false},
        {"one quadrant only", [](int q, std::size_t) { return q == 1; }, false},
        // A stray point or two in other quadrants do not make a band of the design cover it.
        {"a band and a few strays", [](int q, std::size_t i) { return q < 2 || i % 97 == 0; }, false},
    };
    for (int target : {targetIndex("Luna"), targetIndex("Navidad"), targetIndex("Caldereta")}) {
        const Quadrants quadrants(dataset.targets[static_cast<std::size_t>(target)]);
        for (const auto& c : cases) {
            runtime::StampSighting s;
            s.target = target;
            for (std::size_t i = 0; i < quadrants.points.size(); ++i)
                if (c.keep(quadrants.of(quadrants.points[i]), i)) {
                    s.designPoints.push_back(quadrants.points[i]);
                    s.framePoints.push_back(quadrants.points[i]);
                }
            EXPECT_EQ(recognizer.coversDesign(s), c.covers) << c.what << ", target " << target;
        }
    }
}

// An over-exposed stamp keeps features only where its design is dark, and its agreeing points may
// all lie in one band of it. Such a placement is taken when the design's whole picture, aligned
// from it, lines up with the frame there; the same points placed beside the stamp, or turned a
// quarter on it, are not.
TEST(StampRecognizer, APlacementOnOneBandIsTakenWhenTheDesignsPictureConfirmsIt) {
    const auto& dataset = packagedDataset();
    const runtime::StampRecognizer recognizer(dataset);
    const int luna = targetIndex("Luna");
    const auto& t = dataset.targets[static_cast<std::size_t>(luna)];
    const Quadrants quadrants(t);
    struct Case {
        const char* what;
        runtime::FrameSpoil spoil;
        cv::Point2f shift;
        std::size_t turn;  // corners moved on by this many places
        bool taken;
    };
    const Case cases[] = {
        {"in plain light", {.noiseSigma = 2}, {2, -1.5f}, 0, true},
        {"over-exposed", {.noiseSigma = 2, .gain = 1.7, .bias = 60}, {2, -1.5f}, 0, true},
        {"beside the stamp", {.noiseSigma = 2}, {300, 0}, 0, false},
        {"turned a quarter", {.noiseSigma = 2}, {0, 0}, 1, false},
    };
    for (const auto& c : cases) {
        const auto frame = designCamera().render({{.design = luna, .size = 0.4, .centre = {0.3, 0.5}}},
                                                 c.spoil, 41, Backdrop::Text);
        const auto& truth = frame.corners[0];
        runtime::StampSighting s;
        s.target = luna;
        for (std::size_t i = 0; i < 4; ++i) s.corners[i] = truth[(i + c.turn) % 4] + c.shift;
        const float w = static_cast<float>(t.designWidth), h = static_cast<float>(t.designHeight);
        const cv::Mat toFrame =
            cv::getPerspectiveTransform(std::vector<cv::Point2f>{{0, 0}, {w, 0}, {w, h}, {0, h}},
                                        std::vector<cv::Point2f>(s.corners.begin(), s.corners.end()));
        for (const auto& p : quadrants.points)
            if (quadrants.of(p) >= 2) s.designPoints.push_back(p);  // the bottom band only
        cv::perspectiveTransform(s.designPoints, s.framePoints, toFrame);
        ASSERT_FALSE(recognizer.coversDesign(s)) << c.what;
        EXPECT_EQ(recognizer.confirmedByAlignment(s, runtime::greyOf(frame.picture)), c.taken) << c.what;
        if (!c.taken) continue;
        for (std::size_t i = 0; i < 4; ++i) EXPECT_LT(cv::norm(s.corners[i] - truth[i]), 2.0) << c.what;
    }
}

// Where the camera sees a flat stamp its corners are, within a pixel, those of the pose that fits
// them best; four corners no flat stamp of that shape projects to are far from any pose's.
TEST(CameraModel, CornersNoFlatStampProjectsToAreFarFromTheBestPosesOnes) {
    const runtime::CameraModel camera(designCamera().frameSize(), 60);
    const int luna = targetIndex("Luna");
    const auto& t = packagedDataset().targets[static_cast<std::size_t>(luna)];
    const StampView views[] = {
        {.design = luna, .size = 0.4},
        {.design = luna, .size = 0.3, .tiltDegrees = 55, .tiltAxisDegrees = 30, .rollDegrees = 120},
        {.design = luna, .size = 0.2, .tiltDegrees = 70, .centre = {0.2, 0.7}},
    };
    for (const auto& view : views) {
        auto corners = designCamera().render({view}, {}, 7).corners[0];
        const auto off = camera.offFlat(corners, t.printedWidth, t.printedHeight);
        ASSERT_TRUE(off) << "tilted " << view.tiltDegrees;
        EXPECT_LT(*off, 0.5) << "tilted " << view.tiltDegrees;
        corners[2] += cv::Point2f(40, 25);  // one corner dragged off, as a bad fit extrapolates it
        const auto dragged = camera.offFlat(corners, t.printedWidth, t.printedHeight);
        EXPECT_TRUE(!dragged || *dragged > 8) << "tilted " << view.tiltDegrees << ", dragged";
    }
}

// Pairs that place the design the right way round fit; the same pairs with the frame's side
// mirrored (the design printed left for right) would place it with its corners reversed.
TEST(StampRecognizer, AMirroredPlacementIsNeverTaken) {
    const auto& dataset = packagedDataset();
    const runtime::StampRecognizer recognizer(dataset);
    const int luna = targetIndex("Luna");
    const auto& t = dataset.targets[static_cast<std::size_t>(luna)];
    const cv::Size frame(640, 480);
    for (double turn : {0.0, 30.0, 170.0}) {
        // Half size, turned about the design's centre, which lands on the frame's.
        const cv::Matx23d place =
            cv::getRotationMatrix2D({t.designWidth / 2.f, t.designHeight / 2.f}, turn, 0.5);
        const cv::Vec2d shift(320 - t.designWidth / 2.0, 240 - t.designHeight / 2.0);
        std::vector<cv::Point2f> design, seen, mirrored;
        for (std::size_t i = 0; i < t.points.size(); i += 3) {
            const cv::Vec3d p(t.points[i].x, t.points[i].y, 1);
            const cv::Vec2d q = place * p + shift;
            design.push_back(t.points[i]);
            seen.emplace_back(static_cast<float>(q[0]), static_cast<float>(q[1]));
            mirrored.emplace_back(static_cast<float>(frame.width - q[0]), static_cast<float>(q[1]));
        }
        runtime::StampSighting s;
        EXPECT_TRUE(recognizer.fit(luna, design, seen, frame, 3, 10, s)) << "turned " << turn;
        EXPECT_FALSE(recognizer.fit(luna, design, mirrored, frame, 3, 10, s)) << "mirrored, turned " << turn;
    }
}

TEST(StampTracker, AStampPrintedMirroredIsNotTakenForTheStamp) {
    runtime::StampTracker tracker(packagedDataset());
    for (int design = 0; design < 9; ++design) {
        tracker.reset();
        const auto frame = designCamera().render(
            {{.design = design, .size = 0.45, .rollDegrees = 15.0 * design, .mirrored = true}},
            {.noiseSigma = 2}, static_cast<std::uint32_t>(300 + design),
            design % 2 ? Backdrop::Text : Backdrop::Shapes);
        for (const auto& r : tracker.process(frame.picture))
            EXPECT_FALSE(r.inView) << r.target << " mirrored";
    }
}

// A stamp's design shown as the whole frame, at one pixel for one: the corners found are the
// picture's own, not leaning outwards (as they did by a quarter of a pixel on average, and by
// more than one at worst, while the template's pixels were taken as starting at the design's
// pixel 0 rather than centred over the pixels they were shrunk from).
TEST(StampTracker, TheDesignAtOnePixelForOneIsPlacedWithoutBias) {
    runtime::StampTracker tracker(packagedDataset());
    double sumX = 0, sumY = 0;
    int corners = 0;
    for (std::size_t design = 0; design < stampDesigns().size(); ++design) {
        const auto& picture = stampDesigns()[design];
        tracker.reset();
        const auto& r = tracker.process(picture)[design];
        ASSERT_TRUE(r.inView) << r.target;
        const float w = static_cast<float>(picture.width), h = static_cast<float>(picture.height);
        const cv::Point2f truth[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_LT(cv::norm(r.corners[i] - truth[i]), 1.0) << r.target << " corner " << i;
            // Towards the picture's inside counts as negative, outwards as positive.
            sumX += (truth[i].x > 0 ? 1 : -1) * (r.corners[i].x - truth[i].x);
            sumY += (truth[i].y > 0 ? 1 : -1) * (r.corners[i].y - truth[i].y);
            ++corners;
        }
    }
    EXPECT_LT(std::abs(sumX / corners), 0.2);
    EXPECT_LT(std::abs(sumY / corners), 0.2);
}

}  // namespace
