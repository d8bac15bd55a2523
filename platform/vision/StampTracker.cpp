#include "platform/vision/StampTracker.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include "platform/vision/GreyFrame.h"

namespace runtime {

namespace {
constexpr double kFollowThreshold = 3.0;
constexpr int kSmallestFrame = 64;
constexpr double kStillLooksLikeIt = 0.4;
// How far, as a part of its longest side, a stamp's corners may lie from those of the flat
// rectangle of its printed shape that the camera would see there. Only a placement the design's
// picture would not align with is held to it (a stamp partly covered): among those, the ones
// farther off were a corner tens of pixels wrong in a blurred frame, the features agreeing on a
// view no camera could take (recall_bench); the right ones were within 0.012.
constexpr double kMostOffFlat = 0.03;
constexpr int kFollowAlignIterations = 5;
constexpr int kDriftAlignIterations = 15;
constexpr int kAlignEvery = 3;  // frames
// Points followed per stamp: enough to place it, few enough that the flow and the fit stay cheap.
constexpr std::size_t kMaxFollowedPoints = 160;
const cv::Size kFlowWindow(21, 21);
constexpr int kFlowLevels = 3;
// Where the placement with these corners puts design points in the frame.
std::vector<cv::Point2f> placed(const std::vector<cv::Point2f>& design, const StampTargetFeatures& target,
                                const std::array<cv::Point2f, 4>& corners) {
    const float w = static_cast<float>(target.designWidth), h = static_cast<float>(target.designHeight);
    const std::vector<cv::Point2f> designCorners{{0, 0}, {w, 0}, {w, h}, {0, h}};
    std::vector<cv::Point2f> frame;
    if (!design.empty())
        cv::perspectiveTransform(
            design, frame,
            cv::getPerspectiveTransform(designCorners,
                                        std::vector<cv::Point2f>(corners.begin(), corners.end())));
    return frame;
}

}  // namespace

// The points that placed a stamp when it was last found (in its design), and where they were in
// the previous frame, to be followed into the next.
struct StampTracker::Follow {
    std::vector<cv::Point2f> frame, design;
    int placedWith = 0;  // points followed since it was last recognised
    bool following = false;
    bool everSeen = false;
    int framesOut = 0;
    int sinceAligned = 0;
};

StampTracker::StampTracker(StampDataset dataset, StampTrackerSettings settings)
    : dataset_(std::move(dataset)),
      settings_(settings),
      extractor_(settings.frameFeatures,
                 settings.spreadFeatures ? FeatureSpread::Grid : FeatureSpread::Strongest,
                 settings.finerLevels),
      recognizer_(dataset_),
      readings_(dataset_.targets.size()),
      follows_(dataset_.targets.size()) {
    // A frame's work is a few milliseconds of small steps: spread over the library's worker
    // threads, it costs more processor time in waking and waiting for them than it saves, and a
    // camera's frames are to be kept up with on one core (measured with tracker_bench).
    cv::setNumThreads(0);
    for (std::size_t t = 0; t < dataset_.targets.size(); ++t) readings_[t].target = dataset_.targets[t].name;
}

StampTracker::~StampTracker() = default;

void StampTracker::reset() {
    for (std::size_t t = 0; t < readings_.size(); ++t)
        readings_[t] = StampReading{.target = dataset_.targets[t].name};
    std::fill(follows_.begin(), follows_.end(), Follow{});
    camera_.reset();
    frameSize_ = {};
    previous_.clear();
    previousSize_ = {};
    frames_ = 0;
    sinceDetection_ = 0;
    fewFeatures_ = false;
    searched_ = false;
}

void StampTracker::follow(const cv::Mat& grey, const std::vector<cv::Mat>& pyramid,
                          std::vector<std::optional<StampSighting>>& seen) {
    for (std::size_t t = 0; t < follows_.size(); ++t) {
        Follow& f = follows_[t];
        if (!f.following) continue;
        f.following = false;
        if (previous_.empty() || previousSize_ != grey.size() || f.frame.empty()) continue;
        std::vector<cv::Point2f> next;
        std::vector<unsigned char> ok;
        std::vector<float> error;
        cv::calcOpticalFlowPyrLK(previous_, pyramid, f.frame, next, ok, error, kFlowWindow, kFlowLevels);
        std::vector<cv::Point2f> design, frame;
        for (std::size_t i = 0; i < ok.size(); ++i) {
            if (!ok[i]) continue;
            design.push_back(f.design[i]);
            frame.push_back(next[i]);
        }
        const std::size_t followed = design.size();
        StampSighting s;
        // Points that slid onto what is behind the stamp can still agree on a placement; the
        // picture there must also still look like the stamp.
        if (recognizer_.fit(static_cast<int>(t), std::move(design), std::move(frame), grey.size(),
                            kFollowThreshold, settings_.lostBelow, s) &&
            recognizer_.likeness(s, grey) >= kStillLooksLikeIt) {
            // Aligning now and then keeps the followed points from drifting off the stamp; at once
            // when many of them no longer agree (the stamp turning steeply away).
            const bool drifting = static_cast<std::size_t>(s.inliers()) * 4 < followed * 3;
            // Not in a frame whose features are searched, unless drifting: the two would make
            // one slow frame of two ordinary ones.
            ++f.sinceAligned;
            const bool due = drifting || (f.sinceAligned >= kAlignEvery && !searchTurn());
            if (settings_.alignToDesign && due &&
                recognizer_.align(s, grey, drifting ? kDriftAlignIterations : kFollowAlignIterations,
                                  false)) {
                f.sinceAligned = 0;
                // The design's picture lies where the frame shows it: that, not how many points the
                // flow kept this frame (a blurred or compressed frame loses many), says the stamp
                // is placed by all of its points.
                if (drifting) {
                    s.designPoints = f.design;
                    s.framePoints = placed(f.design, dataset_.targets[t], s.corners);
                }
            }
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
        // Every point that placed the stamp when it was last found is followed on from where the
        // placement puts it now, also those the flow lost or that disagreed in this frame: the
        // points do not dwindle from frame to frame, and none drifts off on its own.
        f.frame = placed(f.design, target, r.corners);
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

bool StampTracker::flatAsPrinted(const StampSighting& s) const {
    const auto& target = dataset_.targets[static_cast<std::size_t>(s.target)];
    double side = 0;
    for (std::size_t i = 0; i < 4; ++i)
        side = std::max(side, cv::norm(s.corners[i] - s.corners[(i + 1) % 4]));
    const auto off = camera_->offFlat(s.corners, target.printedWidth, target.printedHeight);
    return off && *off <= kMostOffFlat * side;
}

bool StampTracker::searchTurn() const {
    return sinceDetection_ == 0 || sinceDetection_ >= std::max(1, settings_.detectEvery);
}

bool StampTracker::detectionDue(const std::vector<bool>& skip, bool lost) const {
    if (std::all_of(skip.begin(), skip.end(), [](bool s) { return s; })) return false;
    return lost || searchTurn();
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
    std::vector<cv::Mat> pyramid;
    auto buildPyramid = [&] {
        if (pyramid.empty()) cv::buildOpticalFlowPyramid(grey, pyramid, kFlowWindow, kFlowLevels);
    };
    std::vector<std::optional<StampSighting>> seen(follows_.size());
    bool lost = false;  // a stamp followed into this frame could not be followed
    if (std::any_of(follows_.begin(), follows_.end(), [](const Follow& f) { return f.following; })) {
        std::vector<bool> followed;
        for (const auto& f : follows_) followed.push_back(f.following);
        buildPyramid();
        follow(grey, pyramid, seen);
        for (std::size_t t = 0; t < follows_.size(); ++t) lost = lost || (followed[t] && !seen[t]);
    }
    // Stamps followed with most of the points that placed them are not looked for again; the
    // rest are, in the frames whose turn it is, and at once when a stamp followed is lost (most
    // often a jerk of the camera, after which the stamp is still there).
    std::vector<bool> skip(follows_.size(), false);
    for (std::size_t t = 0; t < follows_.size(); ++t)
        skip[t] = seen[t] && seen[t]->inliers() * 2 >= follows_[t].placedWith;
    searched_ = detectionDue(skip, lost);
    if (searched_) {
        sinceDetection_ = 0;
        const Features features = extractor_.extract(grey);
        fewFeatures_ = static_cast<int>(features.keypoints.size()) < settings_.fewFeatures;
        for (auto& s :
             recognizer_.detect(features, grey, skip, settings_.guidedRematch, settings_.minInliers)) {
            const auto t = static_cast<std::size_t>(s.target);
            // A placement the design's picture cannot be aligned to and does not resemble is
            // features agreeing by chance, not the stamp. (A stamp partly covered is not aligned
            // to, its cover spoiling the alignment, yet it is found: its points still cover three
            // quadrants of the design, which chance agreements on one band of it do not, and
            // place it as a camera sees a flat stamp.)
            const bool aligned = settings_.alignToDesign && recognizer_.align(s, grey);
            const double looks = recognizer_.likeness(s, grey);
            if (!aligned && (looks < kStillLooksLikeIt || !flatAsPrinted(s))) continue;
            // A stamp still followed, on fewer points, keeps its placement when that one fits
            // the picture better (a steep view is followed further than it is found).
            // Either way the new sighting's points are followed from now on, as many as needed
            // and spread over all of them.
            auto& design = follows_[t].design;
            design.clear();
            const std::size_t stride = s.designPoints.size() / kMaxFollowedPoints + 1;
            for (std::size_t i = 0; i < s.designPoints.size(); i += stride)
                design.push_back(s.designPoints[i]);
            follows_[t].placedWith = static_cast<int>(design.size());
            if (seen[t] && recognizer_.likeness(*seen[t], grey) > looks) continue;
            follows_[t].sinceAligned = 0;
            seen[t] = std::move(s);
        }
    }
    ++sinceDetection_;
    for (std::size_t t = 0; t < follows_.size(); ++t) settle(t, seen[t], fewFeatures_, grey.size());
    if (std::any_of(follows_.begin(), follows_.end(), [](const Follow& f) { return f.following; })) {
        buildPyramid();
        previous_ = std::move(pyramid);
        previousSize_ = grey.size();
    } else {
        previous_.clear();
    }
    return readings_;
}

}  // namespace runtime
