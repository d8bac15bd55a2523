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

class FeatureExtractor {
public:
    explicit FeatureExtractor(int maxFeatures);
    Features extract(const cv::Mat& grey) const;
    static constexpr int kDescriptorBytes = 32;

private:
    cv::Ptr<cv::Feature2D> orb_;
};

}  // namespace runtime
