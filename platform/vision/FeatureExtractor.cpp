#include "platform/vision/FeatureExtractor.h"

#include <algorithm>
#include <opencv2/features2d.hpp>

namespace runtime {

namespace {
// Candidates the detector finds for each feature kept, when they are spread: enough that a cell
// of the stamp has its share among them. The detector keeps the strongest on each of its levels
// first, and on a sheet of printed text fewer would leave the stamp's cells next to none
// (recall_bench, text: 51% at 8, 79% at 40).
constexpr int kCandidatesPerFeature = 40;

// The detector's pyramid: eight levels from the picture's own size down, 1.2 times smaller each,
// and `finer` more above it, the picture enlarged.
cv::Ptr<cv::Feature2D> orbFor(int features, int finer) {
    return cv::ORB::create(features, 1.2f, 8 + finer, 19, finer, 2, cv::ORB::HARRIS_SCORE, 19, 12);
}
}  // namespace

FeatureExtractor::FeatureExtractor(int maxFeatures, FeatureSpread spread, int finerLevels)
    : maxFeatures_(maxFeatures),
      spread_(spread),
      orb_(orbFor(spread == FeatureSpread::Grid ? kCandidatesPerFeature * maxFeatures : maxFeatures,
                  std::max(0, finerLevels))) {}

std::vector<cv::KeyPoint> FeatureExtractor::spreadOver(std::vector<cv::KeyPoint> candidates,
                                                       cv::Size size) const {
    const std::size_t budget = static_cast<std::size_t>(std::max(0, maxFeatures_));
    if (candidates.size() <= budget) return candidates;
    std::sort(candidates.begin(), candidates.end(),
              [](const cv::KeyPoint& a, const cv::KeyPoint& b) { return a.response > b.response; });
    const int columns = std::max(1, (size.width + kCellSide - 1) / kCellSide),
              rows = std::max(1, (size.height + kCellSide - 1) / kCellSide);
    const std::size_t share = std::max<std::size_t>(1, budget / static_cast<std::size_t>(columns * rows));
    std::vector<std::size_t> inCell(static_cast<std::size_t>(columns * rows), 0);
    std::vector<bool> taken(candidates.size(), false);
    std::vector<cv::KeyPoint> kept;
    kept.reserve(budget);
    for (std::size_t i = 0; i < candidates.size() && kept.size() < budget; ++i) {
        const int x = std::clamp(static_cast<int>(candidates[i].pt.x) / kCellSide, 0, columns - 1),
                  y = std::clamp(static_cast<int>(candidates[i].pt.y) / kCellSide, 0, rows - 1);
        auto& n = inCell[static_cast<std::size_t>(y * columns + x)];
        if (n >= share) continue;
        ++n;
        taken[i] = true;
        kept.push_back(candidates[i]);
    }
    for (std::size_t i = 0; i < candidates.size() && kept.size() < budget; ++i)
        if (!taken[i]) kept.push_back(candidates[i]);
    return kept;
}

Features FeatureExtractor::extract(const cv::Mat& grey) const {
    Features f;
    if (spread_ == FeatureSpread::Grid) {
        orb_->detect(grey, f.keypoints);
        f.keypoints = spreadOver(std::move(f.keypoints), grey.size());
        orb_->compute(grey, f.keypoints, f.descriptors);
    } else {
        orb_->detectAndCompute(grey, cv::noArray(), f.keypoints, f.descriptors);
    }
    if (f.descriptors.empty()) f.descriptors = cv::Mat(0, kDescriptorBytes, CV_8U);
    return f;
}

}  // namespace runtime
