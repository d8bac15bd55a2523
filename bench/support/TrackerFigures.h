#pragma once
// The figures the tracker's benchmarks report about their readings.
#include <algorithm>
#include <array>
#include <cstddef>
#include <opencv2/core.hpp>
#include <vector>

namespace bench {

// Mean distance in pixels between two placements' corners, taken in order.
inline double cornerError(const std::array<cv::Point2f, 4>& a, const std::array<cv::Point2f, 4>& b) {
    double e = 0;
    for (std::size_t i = 0; i < 4; ++i) e += cv::norm(a[i] - b[i]) / 4;
    return e;
}

// The value that a share `part` (0.5 the median, 0.99 the 99th percentile) of `v` stays under;
// -1 when there is none.
inline double at(std::vector<double> v, double part) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(part * static_cast<double>(v.size())))];
}

}  // namespace bench
