/*
 * Runs ORB with one fixed set of parameters, where only the feature count varies.
 */
#include "platform/vision/FeatureExtractor.h"

#include <opencv2/features2d.hpp>

namespace runtime {

FeatureExtractor::FeatureExtractor(int maxFeatures)
    : orb_(cv::ORB::create(maxFeatures, 1.2f, 8, 19, 0, 2, cv::ORB::HARRIS_SCORE, 19, 12)) {}

Features FeatureExtractor::extract(const cv::Mat& grey) const {
    Features f;
    orb_->detectAndCompute(grey, cv::noArray(), f.keypoints, f.descriptors);
    // With no features found, the matrix still keeps its 32 columns and byte type.
    if (f.descriptors.empty()) f.descriptors = cv::Mat(0, kDescriptorBytes, CV_8U);
    return f;
}

}  // namespace runtime
