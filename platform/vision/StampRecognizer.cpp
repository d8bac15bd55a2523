#include "platform/vision/StampRecognizer.h"

#include <algorithm>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include "platform/vision/HammingDistance.h"

namespace runtime {

namespace {

constexpr float kRatio = 0.8f;
constexpr int kMaxDistance = 70;       // of 256 bits
constexpr float kSamePointPixels = 6;  // one design corner described at two sizes is one point
constexpr double kDetectThreshold = 5.0;
constexpr double kRefineThreshold = 2.0;
constexpr double kFirstLook = 0.2;
constexpr float kRefineRadius[] = {8.f, 3.f};
constexpr int kRefineDistance = 64;
// The design's pictures are halved down to this short side, below which one holds too little
// to align by.
constexpr int kSmallestPictureSide = 40;
// The largest picture taken, as a part of the stamp's longest side in the frame. One a little
// smaller than the stamp still places it to half a pixel (median), at a quarter of the work of one
// twice its size (tracker_bench: corner error and the cost of a followed frame).
constexpr double kPictureOversize = 0.75;

// The library's draws of four pairs, at most, for a homography.
constexpr int kMostDraws = 500;
constexpr double kDrawConfidence = 0.999;

// Enough draws that a placement at least `minInliers` of `pairs` agree with is drawn with
// kDrawConfidence. The pairs of a stamp not in view agree on nothing, so the library would spend
// all its draws on them; few pairs, most of which must agree, need only a few dozen.
int drawsFor(std::size_t pairs, int minInliers) {
    const double agreeing = std::pow(static_cast<double>(minInliers) / static_cast<double>(pairs), 4);
    if (agreeing >= 1) return 1;
    const double draws = std::ceil(std::log(1 - kDrawConfidence) / std::log(1 - agreeing));
    return static_cast<int>(std::clamp(draws, 1.0, static_cast<double>(kMostDraws)));
}

// Twice the area the corners enclose, positive when they run top-left, top-right, bottom-right,
// bottom-left clockwise on the screen, as the design's own do. A stamp seen from its front always
// keeps that order; reversed corners place the design's mirror image, which is not the stamp.
double signedArea(const std::array<cv::Point2f, 4>& c) {
    double sum = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Point2f& a = c[i];
        const cv::Point2f& b = c[(i + 1) % 4];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum;
}

bool plausible(const std::array<cv::Point2f, 4>& c, cv::Size frame) {
    std::vector<cv::Point2f> poly(c.begin(), c.end());
    if (!cv::isContourConvex(poly)) return false;
    const double area = signedArea(c) / 2;
    if (area < 300 || area > 4.0 * frame.area()) return false;
    for (int i = 0; i < 4; ++i) {
        if (cv::norm(c[i] - c[(i + 1) % 4]) < 8) return false;
        if (std::abs(c[i].x) > 3 * frame.width || std::abs(c[i].y) > 3 * frame.height) return false;
    }
    return true;
}

// The median of the points' x and of their y: where a design's features are split into halves
// across and down. A design's art is seldom spread evenly (a plain sky, a wide margin), so its
// quadrants are counted around where its features are, not around its centre.
cv::Point2f middleOf(std::vector<cv::Point2f> points) {
    if (points.empty()) return {0, 0};
    const auto half = points.begin() + static_cast<std::ptrdiff_t>(points.size() / 2);
    std::nth_element(points.begin(), half, points.end(),
                     [](const cv::Point2f& a, const cv::Point2f& b) { return a.x < b.x; });
    const float x = half->x;
    std::nth_element(points.begin(), half, points.end(),
                     [](const cv::Point2f& a, const cv::Point2f& b) { return a.y < b.y; });
    return {x, half->y};
}

// The order must match StampSighting::corners, since the two lists are paired by index when a
// homography is computed from them.
std::vector<cv::Point2f> designCorners(const StampTargetFeatures& t) {
    const float w = static_cast<float>(t.designWidth), h = static_cast<float>(t.designHeight);
    return {{0, 0}, {w, 0}, {w, h}, {0, h}};
}

cv::Mat allDescriptors(const StampDataset& dataset) {
    std::vector<cv::Mat> rows;
    for (const auto& target : dataset.targets) rows.push_back(target.descriptors);
    cv::Mat all;
    if (!rows.empty()) cv::vconcat(rows, all);
    return all;
}

}  // namespace

StampRecognizer::StampRecognizer(const StampDataset& dataset)
    : dataset_(dataset), index_(allDescriptors(dataset)) {
    for (std::size_t t = 0; t < dataset.targets.size(); ++t) {
        const auto& target = dataset.targets[t];
        for (int i = 0; i < target.descriptors.rows; ++i) {
            targetOfRow_.push_back(static_cast<int>(t));
            pointOfRow_.push_back(i);
        }
        // The template was shrunk from the design with pixel centres kept in place (a template
        // pixel x covers the design's around (x + 0.5) / scale - 0.5), and each half of it
        // keeps every other centre of the picture it halves (x covers 2x): every picture of
        // the design is off the plain scaling by the same amount.
        const double offset = 0.5 / target.templateScale - 0.5;
        std::vector<DesignPicture> sizes{{target.templateImage, target.templateScale, offset}};
        while (!sizes.back().image.empty() &&
               std::min(sizes.back().image.cols, sizes.back().image.rows) >= 2 * kSmallestPictureSide) {
            DesignPicture half;
            cv::pyrDown(sizes.back().image, half.image);
            half.scale = sizes.back().scale * 0.5;  // a halved pixel covers two of the larger picture's
            half.offset = offset;
            sizes.push_back(std::move(half));
        }
        pictures_.push_back(std::move(sizes));
        middleOf_.push_back(middleOf(target.points));
    }
}

const StampRecognizer::DesignPicture& StampRecognizer::pictureFor(const StampSighting& s) const {
    const auto& sizes = pictures_[static_cast<std::size_t>(s.target)];
    double side = 0;
    for (std::size_t i = 0; i < 4; ++i)
        side = std::max(side, cv::norm(s.corners[i] - s.corners[(i + 1) % 4]));
    for (const auto& p : sizes)
        if (std::max(p.image.cols, p.image.rows) <= kPictureOversize * side) return p;
    return sizes.back();
}

cv::Mat StampRecognizer::patchOf(const StampSighting& s, const cv::Mat& grey, const DesignPicture& picture,
                                 int border, cv::Matx33d& toFrame) const {
    const cv::Mat h =
        cv::getPerspectiveTransform(designCorners(dataset_.targets[static_cast<std::size_t>(s.target)]),
                                    std::vector<cv::Point2f>(s.corners.begin(), s.corners.end()));
    toFrame = cv::Matx33d(h) * picture.toDesign();
    cv::Mat patch;
    cv::warpPerspective(grey, patch, toFrame, picture.image.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                        border);
    return patch;
}

bool StampRecognizer::fit(int target, std::vector<cv::Point2f> design, std::vector<cv::Point2f> frame,
                          cv::Size frameSize, double threshold, int minInliers, StampSighting& out) const {
    if (static_cast<int>(design.size()) < minInliers) return false;
    std::vector<unsigned char> mask;
    cv::Mat h = cv::findHomography(design, frame, cv::RANSAC, threshold, mask,
                                   drawsFor(design.size(), minInliers), 0.995);
    if (h.empty()) return false;
    StampSighting s;
    s.target = target;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (!mask[i]) continue;
        s.designPoints.push_back(design[i]);
        s.framePoints.push_back(frame[i]);
    }
    if (s.inliers() < minInliers) return false;
    const auto& t = dataset_.targets[static_cast<std::size_t>(target)];
    const float w = static_cast<float>(t.designWidth), hgt = static_cast<float>(t.designHeight);
    std::vector<cv::Point2f> designCorners{{0, 0}, {w, 0}, {w, hgt}, {0, hgt}}, corners;
    cv::perspectiveTransform(designCorners, corners, h);
    std::copy(corners.begin(), corners.end(), s.corners.begin());
    if (!plausible(s.corners, frameSize)) return false;
    out = std::move(s);
    return true;
}

void StampRecognizer::refine(StampSighting& s, const Features& frame, cv::Size frameSize) const {
    const auto& t = dataset_.targets[static_cast<std::size_t>(s.target)];
    for (float radius : kRefineRadius) {
        const cv::Mat h = cv::findHomography(s.designPoints, s.framePoints, 0);
        if (h.empty()) return;
        std::vector<cv::Point2f> projected;
        cv::perspectiveTransform(t.points, projected, h);
        // Design features by where they land, in cells of the search radius.
        const float cell = radius;
        const int columns = static_cast<int>(frameSize.width / cell) + 1,
                  rows = static_cast<int>(frameSize.height / cell) + 1;
        std::vector<std::vector<int>> grid(static_cast<std::size_t>(columns * rows));
        for (std::size_t i = 0; i < projected.size(); ++i) {
            const int cx = static_cast<int>(projected[i].x / cell),
                      cy = static_cast<int>(projected[i].y / cell);
            if (cx < 0 || cy < 0 || cx >= columns || cy >= rows) continue;
            grid[static_cast<std::size_t>(cy * columns + cx)].push_back(static_cast<int>(i));
        }
        std::vector<cv::Point2f> design, seen;
        for (std::size_t q = 0; q < frame.keypoints.size(); ++q) {
            const cv::Point2f p = frame.keypoints[q].pt;
            const int cx = static_cast<int>(p.x / cell), cy = static_cast<int>(p.y / cell);
            int best = -1, bestDistance = kRefineDistance;
            for (int y = std::max(0, cy - 1); y <= std::min(rows - 1, cy + 1); ++y)
                for (int x = std::max(0, cx - 1); x <= std::min(columns - 1, cx + 1); ++x)
                    for (int i : grid[static_cast<std::size_t>(y * columns + x)]) {
                        if (cv::norm(projected[static_cast<std::size_t>(i)] - p) > radius) continue;
                        const int d =
                            hammingDistance(frame.descriptors.ptr<std::uint8_t>(static_cast<int>(q)),
                                            t.descriptors.ptr<std::uint8_t>(i));
                        if (d < bestDistance) {
                            bestDistance = d;
                            best = i;
                        }
                    }
            if (best < 0) continue;
            design.push_back(t.points[static_cast<std::size_t>(best)]);
            seen.push_back(p);
        }
        StampSighting better;
        if (!fit(s.target, std::move(design), std::move(seen), frameSize, kRefineThreshold, s.inliers(),
                 better))
            return;
        s = std::move(better);
    }
}

bool StampRecognizer::coversDesign(const StampSighting& s) const {
    const cv::Point2f middle = middleOf_[static_cast<std::size_t>(s.target)];
    std::array<int, 4> inQuadrant{};
    for (const auto& p : s.designPoints)
        ++inQuadrant[(p.x >= middle.x ? 1u : 0u) + (p.y >= middle.y ? 2u : 0u)];
    const int enough = std::max(kQuadrantPoints, s.inliers() / kQuadrantShare);
    return std::count_if(inQuadrant.begin(), inQuadrant.end(), [&](int n) { return n >= enough; }) >= 3;
}

bool StampRecognizer::confirmedByAlignment(StampSighting& s, const cv::Mat& grey) const {
    StampSighting aligned = s;
    if (!align(aligned, grey) || likeness(aligned, grey) < kConfirmingLikeness) return false;
    s = std::move(aligned);
    return true;
}

double StampRecognizer::likeness(const StampSighting& s, const cv::Mat& grey) const {
    const DesignPicture& picture = pictureFor(s);
    if (picture.image.empty()) return 1;
    cv::Matx33d toFrame;
    const cv::Mat patch = patchOf(s, grey, picture, cv::BORDER_CONSTANT, toFrame);
    // The normalised correlation of two pictures of one size, worked out directly: the library's
    // template matcher would set up a search over positions for this one.
    cv::Scalar patchMean, patchDeviation, designMean, designDeviation;
    cv::meanStdDev(patch, patchMean, patchDeviation);
    cv::meanStdDev(picture.image, designMean, designDeviation);
    if (patchDeviation[0] < 1e-3 || designDeviation[0] < 1e-3) return 0;  // a flat picture is like nothing
    cv::Mat a, b;
    patch.convertTo(a, CV_32F, 1, -patchMean[0]);
    picture.image.convertTo(b, CV_32F, 1, -designMean[0]);
    return a.dot(b) / (static_cast<double>(a.total()) * patchDeviation[0] * designDeviation[0]);
}

bool StampRecognizer::align(StampSighting& s, const cv::Mat& grey, int iterations, bool fromCoarse) const {
    const DesignPicture& picture = pictureFor(s);
    if (!fromCoarse) return alignAt(s, grey, picture, iterations);
    // From the smallest picture up: a coarse picture settles a placement several pixels off, which
    // the finer ones, started there, then place to a fraction of a pixel.
    // A coarse picture can also settle on the wrong place (a stamp partly covered): the placement
    // that looks less like the design than the one it started from is not taken.
    const auto& sizes = pictures_[static_cast<std::size_t>(s.target)];
    StampSighting aligned = s;
    bool settled = false;
    for (auto p = sizes.rbegin(); p != sizes.rend(); ++p) {
        settled = alignAt(aligned, grey, *p, iterations);
        if (&*p == &picture) break;
    }
    if (!settled || likeness(aligned, grey) < likeness(s, grey)) return false;
    s = std::move(aligned);
    return true;
}

bool StampRecognizer::alignAt(StampSighting& s, const cv::Mat& grey, const DesignPicture& picture,
                              int iterations) const {
    if (picture.image.empty() || s.framePoints.size() < 4) return false;
    cv::Matx33d start;  // picture pixels to frame pixels
    const cv::Mat patch = patchOf(s, grey, picture, cv::BORDER_REPLICATE, start);
    cv::Mat w = cv::Mat::eye(3, 3, CV_32F);
    try {
        const double rho = cv::findTransformECC(
            picture.image, patch, w, cv::MOTION_HOMOGRAPHY,
            cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, iterations, 1e-5),
            cv::noArray(), 3);
        if (!(rho > 0.6)) return false;
    } catch (const cv::Exception&) {
        return false;  // the alignment did not converge: the feature placement stands
    }
    cv::Matx33d wd;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) wd(r, c) = w.at<float>(r, c);
    const cv::Matx33d better = start * wd * picture.toDesign().inv();
    std::vector<cv::Point2f> corners;
    cv::perspectiveTransform(designCorners(dataset_.targets[static_cast<std::size_t>(s.target)]), corners,
                             cv::Mat(better));
    std::array<cv::Point2f, 4> aligned;
    std::copy(corners.begin(), corners.end(), aligned.begin());
    // The alignment refines; it never moves a corner further than the features could be wrong by.
    for (int i = 0; i < 4; ++i)
        if (cv::norm(aligned[static_cast<std::size_t>(i)] - s.corners[static_cast<std::size_t>(i)]) > 40)
            return false;
    if (!plausible(aligned, grey.size())) return false;
    s.corners = aligned;
    cv::perspectiveTransform(s.designPoints, s.framePoints, cv::Mat(better));
    return true;
}

std::vector<StampSighting> StampRecognizer::detect(const Features& frame, const cv::Mat& grey,
                                                   const std::vector<bool>& skip, bool rematch,
                                                   int minInliers) const {
    const cv::Size frameSize = grey.size();
    std::vector<StampSighting> found;
    if (frame.descriptors.rows < minInliers || index_.rows() == 0) return found;
    const auto nearest = index_.nearest(frame.descriptors, 3);
    const std::size_t targets = dataset_.targets.size();
    std::vector<std::vector<cv::Point2f>> design(targets), seen(targets);
    for (std::size_t q = 0; q < nearest.size(); ++q) {
        const auto& m = nearest[q];
        if (m.empty() || m[0].distance > kMaxDistance) continue;
        const int target = targetOfRow_[static_cast<std::size_t>(m[0].row)];
        if (skip[static_cast<std::size_t>(target)]) continue;
        const auto& points = dataset_.targets[static_cast<std::size_t>(target)].points;
        const cv::Point2f best =
            points[static_cast<std::size_t>(pointOfRow_[static_cast<std::size_t>(m[0].row)])];
        // The ratio test against the nearest neighbour that is another point (of any stamp).
        bool distinct = true;
        for (std::size_t k = 1; k < m.size(); ++k) {
            const int otherTarget = targetOfRow_[static_cast<std::size_t>(m[k].row)];
            const auto& otherPoints = dataset_.targets[static_cast<std::size_t>(otherTarget)].points;
            const cv::Point2f other =
                otherPoints[static_cast<std::size_t>(pointOfRow_[static_cast<std::size_t>(m[k].row)])];
            if (otherTarget == target && cv::norm(other - best) < kSamePointPixels) continue;
            distinct = static_cast<float>(m[0].distance) < kRatio * static_cast<float>(m[k].distance);
            break;
        }
        if (!distinct) continue;
        design[static_cast<std::size_t>(target)].push_back(best);
        seen[static_cast<std::size_t>(target)].push_back(frame.keypoints[q].pt);
    }
    for (std::size_t t = 0; t < targets; ++t) {
        StampSighting s;
        if (!fit(static_cast<int>(t), std::move(design[t]), std::move(seen[t]), frameSize, kDetectThreshold,
                 minInliers, s))
            continue;
        // Features agreeing by chance on a patch of background: the picture there is nothing
        // like the design, and costs no refinement.
        if (likeness(s, grey) < kFirstLook) continue;
        if (rematch) refine(s, frame, frameSize);
        if (!coversDesign(s) && !confirmedByAlignment(s, grey)) continue;
        found.push_back(std::move(s));
    }
    return found;
}

}  // namespace runtime
