#include "platform/vision/StampTracker.h"

#include <opencv2/video/tracking.hpp>

#include "platform/vision/GreyFrame.h"

namespace runtime {

namespace {
constexpr double kFollowThreshold = 3.0;
constexpr int kSmallestFrame = 64;
constexpr double kStillLooksLikeIt = 0.4;
constexpr int kFollowAlignIterations = 5;
constexpr int kAlignEvery = 2;  // frames
}  // namespace

// The points that placed a stamp in the previous frame, to be followed into the next.
struct StampTracker::Follow {
    std::vector<cv::Point2f> frame, design;
    int placedWith = 0;  // points when it was last recognised
    bool following = false;
    bool everSeen = false;
    int framesOut = 0;
    int sinceAligned = 0;
};

StampTracker::StampTracker(StampDataset dataset, StampTrackerSettings settings)
    : dataset_(std::move(dataset)),
      settings_(settings),
      extractor_(settings.frameFeatures),
      recognizer_(dataset_),
      readings_(dataset_.targets.size()),
      follows_(dataset_.targets.size()) {
    for (std::size_t t = 0; t < dataset_.targets.size(); ++t) readings_[t].target = dataset_.targets[t].name;
}

StampTracker::~StampTracker() = default;

void StampTracker::follow(const cv::Mat& grey, std::vector<std::optional<StampSighting>>& seen) {
    for (std::size_t t = 0; t < follows_.size(); ++t) {
        Follow& f = follows_[t];
        if (!f.following) continue;
        f.following = false;
        if (previous_.empty() || previous_.size() != grey.size() || f.frame.empty()) continue;
        std::vector<cv::Point2f> next;
        std::vector<unsigned char> ok;
        std::vector<float> error;
        cv::calcOpticalFlowPyrLK(previous_, grey, f.frame, next, ok, error, cv::Size(21, 21), 3);
        std::vector<cv::Point2f> design, frame;
        for (std::size_t i = 0; i < ok.size(); ++i) {
            if (!ok[i]) continue;
            design.push_back(f.design[i]);
            frame.push_back(next[i]);
        }
        StampSighting s;
        // Points that slid onto what is behind the stamp can still agree on a placement; the
        // picture there must also still look like the stamp.
        if (recognizer_.fit(static_cast<int>(t), std::move(design), std::move(frame), grey.size(),
                            kFollowThreshold, settings_.lostBelow, s) &&
            recognizer_.likeness(s, grey, StampRecognizer::Detail::Half) >= kStillLooksLikeIt) {
            // Aligning now and then keeps the followed points from drifting off the stamp.
            if (++f.sinceAligned >= kAlignEvery &&
                recognizer_.align(s, grey, kFollowAlignIterations, StampRecognizer::Detail::Half))
                f.sinceAligned = 0;
            seen[t] = std::move(s);
        }
    }
}

void StampTracker::settle(std::size_t t, const std::optional<StampSighting>& sighting, bool fewFeatures,
                          cv::Size size) {
    StampReading& r = readings_[t];
    Follow& f = follows_[t];
    const TargetStatus before = r.status;
    const StatusInfo infoBefore = r.info;
    const bool wasFound = before == TargetStatus::Detected || before == TargetStatus::Tracked ||
                          before == TargetStatus::Limited;
    r.inView = sighting.has_value();
    if (sighting) {
        const double diagonal = std::hypot(size.width, size.height);
        double moved = 0;
        if (wasFound)
            for (int i = 0; i < 4; ++i)
                moved = std::max(moved, cv::norm(sighting->corners[i] - r.corners[i]));
        r.corners = sighting->corners;
        r.inliers = sighting->inliers();
        if (r.inliers < settings_.limitedBelow)
            r.status = TargetStatus::Limited;
        else if (before == TargetStatus::NoPose)
            r.status = TargetStatus::Detected;
        else
            r.status = TargetStatus::Tracked;
        if (frames_ <= settings_.initializingFrames)
            r.info = StatusInfo::Initializing;
        else if (moved > settings_.excessiveMotion * diagonal)
            r.info = StatusInfo::ExcessiveMotion;
        else
            r.info = StatusInfo::Normal;
        const auto& target = dataset_.targets[t];
        if (auto pose = camera_->poseOf(r.corners, target.printedWidth, target.printedHeight)) r.pose = pose;
        f.frame = sighting->framePoints;
        f.design = sighting->designPoints;
        f.following = true;
        f.everSeen = true;
        f.framesOut = 0;
    } else {
        r.inliers = 0;
        if (wasFound ||
            (before == TargetStatus::ExtendedTracked && ++f.framesOut < settings_.extendedFrames)) {
            if (wasFound) f.framesOut = 0;
            r.status = TargetStatus::ExtendedTracked;
        } else {
            r.status = TargetStatus::NoPose;
            r.pose.reset();
        }
        if (!f.everSeen)
            r.info = StatusInfo::Normal;
        else
            r.info = fewFeatures ? StatusInfo::InsufficientFeatures : StatusInfo::Relocalizing;
    }
    r.changed = r.status != before || r.info != infoBefore;
}

const std::vector<StampReading>& StampTracker::process(const Picture& frame) {
    ++frames_;
    cv::Mat grey = greyOf(frame);
    // A frame too small to hold a stamp (or no picture at all) shows nothing.
    if (grey.cols < kSmallestFrame || grey.rows < kSmallestFrame)
        grey = cv::Mat::zeros(std::max(kSmallestFrame, frameSize_.height),
                              std::max(kSmallestFrame, frameSize_.width), CV_8U);
    if (!camera_ || grey.size() != frameSize_) {
        frameSize_ = grey.size();
        camera_ = std::make_unique<CameraModel>(frameSize_, settings_.horizontalFovDegrees);
    }
    std::vector<std::optional<StampSighting>> seen(follows_.size());
    follow(grey, seen);
    // Stamps followed with most of the points that placed them are not looked for again; the
    // rest are, so a stamp coming into view is found in its first frame.
    std::vector<bool> skip(follows_.size(), false);
    bool lookAgain = false;
    for (std::size_t t = 0; t < follows_.size(); ++t) {
        skip[t] = seen[t] && seen[t]->inliers() * 2 >= follows_[t].placedWith;
        lookAgain = lookAgain || !skip[t];
    }
    bool fewFeatures = false;
    if (lookAgain) {
        const Features features = extractor_.extract(grey);
        fewFeatures = static_cast<int>(features.keypoints.size()) < settings_.fewFeatures;
        for (auto& s : recognizer_.detect(features, grey, skip)) {
            const auto t = static_cast<std::size_t>(s.target);
            // A placement the design's picture cannot be aligned to and does not resemble is
            // features agreeing by chance, not the stamp.
            if (!recognizer_.align(s, grey) && recognizer_.likeness(s, grey) < kStillLooksLikeIt) continue;
            follows_[t].placedWith = s.inliers();
            follows_[t].sinceAligned = 0;
            seen[t] = std::move(s);
        }
    }
    for (std::size_t t = 0; t < follows_.size(); ++t) settle(t, seen[t], fewFeatures, grey.size());
    previous_ = std::move(grey);
    return readings_;
}

}  // namespace runtime
