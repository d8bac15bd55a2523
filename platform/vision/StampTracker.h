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
    int initializingFrames = 2;     // the first frames after start say INITIALIZING
    int extendedFrames = 15;        // a stamp out of view stays EXTENDED_TRACKED this long
    int limitedBelow = 15;          // fewer agreeing points than this: LIMITED
    int lostBelow = 8;              // fewer than this while following: lost
    int fewFeatures = 40;           // a frame with fewer features says INSUFFICIENT_FEATURES
    double excessiveMotion = 0.08;  // corner movement between frames, as a part of the frame's diagonal
};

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
// and looked for again when those thin out. Its status and status information follow from that:
// DETECTED when first recognised, TRACKED while its placement holds, LIMITED on few points,
// EXTENDED_TRACKED for a short while after it leaves view, then NO_POSE.
class StampTracker {
public:
    StampTracker(StampDataset dataset, StampTrackerSettings settings = {});
    ~StampTracker();

    // One reading per target of the dataset, in dataset order.
    const std::vector<StampReading>& process(const Picture& frame);
    const StampDataset& dataset() const { return dataset_; }

private:
    struct Follow;
    void follow(const cv::Mat& grey, std::vector<std::optional<StampSighting>>& seen);
    void settle(std::size_t t, const std::optional<StampSighting>& sighting, bool fewFeatures, cv::Size size);

    StampDataset dataset_;
    StampTrackerSettings settings_;
    FeatureExtractor extractor_;
    StampRecognizer recognizer_;
    std::unique_ptr<CameraModel> camera_;
    cv::Size frameSize_;
    cv::Mat previous_;
    long frames_ = 0;
    std::vector<StampReading> readings_;
    std::vector<Follow> follows_;
};

}  // namespace runtime
