#pragma once
#include <array>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "platform/core/Picture.h"
#include "platform/core/TargetStatus.h"
#include "platform/vision/CameraModel.h"
#include "platform/vision/FeatureExtractor.h"
#include "platform/vision/StampDataset.h"
#include "platform/vision/StampRecognizer.h"

namespace runtime {

struct StampTrackerSettings {
    double horizontalFovDegrees = 60;
    int frameFeatures = 1500;
    // The features shared out over a grid of the frame (FeatureSpread::Grid), so a stamp among
    // printed text keeps a share of them.
    bool spreadFeatures = false;
    // The frame also looked at enlarged, this many times 1.2 (FeatureExtractor), for a stamp a few
    // dozen pixels across.
    int finerLevels = 0;
    int minInliers = StampRecognizer::kMinInliers;  // agreeing points that place a stamp found afresh
    int initializingFrames = 2;                     // the first frames after start say INITIALIZING
    int extendedFrames = 15;                        // a stamp out of view stays EXTENDED_TRACKED this long
    int limitedBelow = 15;                          // fewer agreeing points than this: LIMITED
    int lostBelow = 8;                              // fewer than this while following: lost
    int fewFeatures = 40;                           // a frame with fewer features says INSUFFICIENT_FEATURES
    double excessiveMotion = 0.08;  // corner movement between frames, as a part of the frame's diagonal
    // Stamps not being followed are looked for in one frame of this many (the first frame among
    // them): a stamp coming into view is reported within this many frames, and the frames between
    // cost only the following of the stamps in view.
    int detectEvery = 3;
    // The steps that place a stamp's corners to a pixel, measured for what they give and cost
    // (tracker_bench): the features paired again around the first placement, and the design's
    // picture aligned with the frame.
    bool guidedRematch = true;
    bool alignToDesign = true;
};

// For pictures taken one at a time (`tarvena track`), where a frame's search has no camera to keep
// up with: the features spread, so a stamp on an addressed envelope is found, and 3,000 of them,
// so every part of the frame has a share worth matching; the frame also looked at 1.44 times
// enlarged, and a small stamp placed by fewer points, so one 50 pixels across is found.
// Measured by recall_bench: a VGA picture's search takes about 1.6 times what 1,800 features at
// its own size took, far more than a camera's frame may.
inline StampTrackerSettings stillPictureSettings() {
    StampTrackerSettings s;
    s.frameFeatures = 3000;
    s.spreadFeatures = true;
    s.finerLevels = 2;
    s.minInliers = StampRecognizer::kFewestInliers;
    return s;
}

// What the tracker reads in one frame.
struct StampReading {
    std::string target;
    TargetStatus status = TargetStatus::NoPose;
    StatusInfo info = StatusInfo::Normal;
    bool changed = false;  // status or information differs from the previous frame
    bool inView = false;   // seen in this very frame
    std::array<cv::Point2f, 4> corners{};
    int inliers = 0;
    std::optional<StampPose> pose;  // while the status gives one (kept through EXTENDED_TRACKED)
};

// The tracker that sees: follows the dataset's stamps through camera frames. A stamp is found by
// its features, then followed from frame to frame by optical flow on the points that placed it,
// and looked for again when those thin out. Following costs the same whatever the dataset holds;
// looking for the stamps not in view runs in one frame of a few. Its status and status information follow
// from that: DETECTED when first recognised, TRACKED while its placement holds, LIMITED on few points,
// EXTENDED_TRACKED for a short while after it leaves view, then NO_POSE.
class StampTracker {
public:
    StampTracker(StampDataset dataset, StampTrackerSettings settings = {});
    ~StampTracker();

    // One reading per target of the dataset, in dataset order.
    const std::vector<StampReading>& process(const Picture& frame);
    // As new: nothing seen, nothing followed, the next frame the first. What the dataset made
    // (its index) is kept, so pictures that have nothing to do with each other cost no new tracker.
    void reset();
    // Whether the last frame's features were matched against the dataset (or only the stamps in
    // view followed).
    bool searched() const { return searched_; }
    const StampDataset& dataset() const { return dataset_; }

private:
    struct Follow;
    void follow(const cv::Mat& grey, const std::vector<cv::Mat>& pyramid,
                std::vector<std::optional<StampSighting>>& seen);
    // Whether the sighting's corners are where the camera would see a flat stamp of its printed
    // shape (kMostOffFlat).
    bool flatAsPrinted(const StampSighting& s) const;
    // Whether this frame is one in which stamps not followed are looked for.
    bool searchTurn() const;
    bool detectionDue(const std::vector<bool>& skip, bool lost) const;
    void settle(std::size_t t, const std::optional<StampSighting>& sighting, bool fewFeatures, cv::Size size);

    StampDataset dataset_;
    StampTrackerSettings settings_;
    FeatureExtractor extractor_;
    StampRecognizer recognizer_;
    std::unique_ptr<CameraModel> camera_;
    cv::Size frameSize_;
    // The previous frame's picture pyramid for the optical flow, built once per frame.
    std::vector<cv::Mat> previous_;
    cv::Size previousSize_;
    long frames_ = 0;
    int sinceDetection_ = 0;    // frames since features were last matched; 0 before the first
    bool fewFeatures_ = false;  // as the last frame whose features were found
    bool searched_ = false;
    std::vector<StampReading> readings_;
    std::vector<Follow> follows_;
};

}  // namespace runtime
