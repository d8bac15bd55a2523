#pragma once
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <vector>

namespace runtime {

// Corner features of a grey picture with binary descriptors (32 bytes a row). The dataset and the
// camera frames go through the same extractor, so their descriptors are comparable.
struct Features {
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;  // CV_8U, one row per keypoint
};

// How a frame's features are shared out over it.
enum class FeatureSpread {
    Strongest,  // the strongest wherever they lie (a design's picture, which is all stamp)
    Grid,       // every part of the frame a share first: printed text around a stamp, whose
                // corners are the strongest in the picture, leaves the stamp some of its own
};

class FeatureExtractor {
public:
    // `finerLevels`: the picture is also looked at this many times 1.2 larger, so the corners of
    // something a few dozen pixels across, too close together at its own size, are told apart.
    explicit FeatureExtractor(int maxFeatures, FeatureSpread spread = FeatureSpread::Strongest,
                              int finerLevels = 0);
    Features extract(const cv::Mat& grey) const;
    static constexpr int kDescriptorBytes = 32;
    // The side of a grid cell, in pixels of the frame: small enough that a stamp among printed
    // text covers several cells whole, where the letters' corners take none of its share.
    static constexpr int kCellSide = 40;

private:
    // The features `extract` keeps from the detector's candidates: in each cell of the grid its
    // share of the budget, the strongest first; what the cells with too few leave (a plain wall,
    // a stamp's margin) goes to the strongest of the rest.
    std::vector<cv::KeyPoint> spreadOver(std::vector<cv::KeyPoint> candidates, cv::Size size) const;

    int maxFeatures_;
    FeatureSpread spread_;
    cv::Ptr<cv::Feature2D> orb_;
};

}  // namespace runtime
