#pragma once
#include <array>
#include <opencv2/core.hpp>
#include <vector>

#include "platform/vision/FeatureExtractor.h"
#include "platform/vision/StampDataset.h"

namespace runtime {

// One stamp found in a frame: where its design's corners are (top-left, top-right, bottom-right,
// bottom-left, in frame pixels), and the feature pairs that agree with that placement.
struct StampSighting {
    int target = -1;
    std::array<cv::Point2f, 4> corners;
    std::vector<cv::Point2f> framePoints, designPoints;
    int inliers() const { return static_cast<int>(framePoints.size()); }
};

// Finds the dataset's stamps in a frame from its features alone: descriptors matched against
// every target at once (so a feature that fits two stamps equally well counts for neither), then
// a robust homography per target that enough matches agree with.
class StampRecognizer {
public:
    explicit StampRecognizer(const StampDataset& dataset);

    // Every target not marked in `skip` that the frame (its features and its grey picture) shows.
    std::vector<StampSighting> detect(const Features& frame, const cv::Mat& grey,
                                      const std::vector<bool>& skip) const;
    // The sighting of `target` that the design-to-frame pairs give, if they agree on a plausible placement.
    bool fit(int target, std::vector<cv::Point2f> design, std::vector<cv::Point2f> frame, cv::Size frameSize,
             double threshold, int minInliers, StampSighting& out) const;

    static constexpr int kMinInliers = 15;

    // How much of the design's picture the comparisons below use: all of it when a stamp is
    // found, half its size while a stamp already placed is followed from frame to frame (a
    // quarter of the work, and the following only needs to keep the points from drifting).
    enum class Detail { Full, Half };

    // Aligns the design's picture with the frame around the sighting's placement, to a fraction of
    // a pixel, and moves the sighting's frame points onto the aligned placement. False, leaving the
    // sighting as it was, when the alignment does not settle.
    bool align(StampSighting& s, const cv::Mat& grey, int iterations = 40,
               Detail detail = Detail::Full) const;
    // How much the frame around the sighting looks like the design: the correlation of the two
    // pictures' grey levels, from -1 to 1.
    double likeness(const StampSighting& s, const cv::Mat& grey, Detail detail = Detail::Full) const;

private:
    // The design's picture at a detail, and its pixels per design pixel.
    struct DesignPicture {
        cv::Mat image;
        double scale = 1;
    };
    const DesignPicture& pictureOf(int target, Detail detail) const;
    // The frame around the sighting's placement, seen in the picture's own pixels; the
    // transform from those pixels to the frame's.
    cv::Mat patchOf(const StampSighting& s, const cv::Mat& grey, const DesignPicture& picture, int border,
                    cv::Matx33d& toFrame) const;

    // Pairs every frame feature with the design feature the placement puts near it, when their
    // descriptors agree, then fits again with a tight threshold: many more pairs, spread over the
    // whole stamp, which is what places its corners to a pixel or two.
    void refine(StampSighting& s, const Features& frame, cv::Size frameSize) const;

    const StampDataset& dataset_;
    std::vector<DesignPicture> full_, half_;
    cv::Mat train_;
    std::vector<int> targetOfRow_;
    std::vector<int> pointOfRow_;
};

}  // namespace runtime
