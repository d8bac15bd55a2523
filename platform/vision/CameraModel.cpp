/*
 * Works out where a flat printed stamp of known size lies in front of a camera from its four
 * corners in the image. The constructor builds a camera matrix without lens distortion, fit solves
 * for the stamp's placement, and the two public questions build on it: offFlat says how badly the
 * corners match a flat stamp, poseOf gives the placement in the scene's axes.
 */
#include "platform/vision/CameraModel.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <opencv2/calib3d.hpp>

namespace runtime {

CameraModel::CameraModel(cv::Size frame, double horizontalFovDegrees) {
    // Degrees * pi / 360 is half the angle in radians: a frame 1280 wide seen at 90 degrees gives
    // 640 / tan(45) = 640 pixels.
    const double f = (frame.width / 2.0) / std::tan(horizontalFovDegrees * CV_PI / 360.0);
    k_ = cv::Matx33d(f, 0, frame.width / 2.0, 0, f, frame.height / 2.0, 0, 0, 1);
}

namespace {
// The stamp's own axes as the camera's: x to the right and y down the design, z into it.
std::vector<cv::Point3f> stampCorners(float printedWidth, float printedHeight) {
    // Centred on the origin, so the solved translation is the stamp's centre. The image corners
    // must come in this same order, clockwise from the top left.
    const float w = printedWidth / 2, h = printedHeight / 2;
    return {{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}};
}
}  // namespace

std::optional<CameraModel::Fit> CameraModel::fit(const std::array<cv::Point2f, 4>& corners,
                                                 float printedWidth, float printedHeight) const {
    Fit f{stampCorners(printedWidth, printedHeight), {}, {}};
    const std::vector<cv::Point2f> image(corners.begin(), corners.end());
    // This solver is for points in one plane, which the zero z of every stamp corner provides.
    if (!cv::solvePnP(f.stamp, image, k_, cv::noArray(), f.rvec, f.tvec, false, cv::SOLVEPNP_IPPE))
        return std::nullopt;
    return f;
}

// Projects the fitted stamp back into the image and returns the largest distance, in pixels,
// between a corner and its projection.
std::optional<double> CameraModel::offFlat(const std::array<cv::Point2f, 4>& corners, float printedWidth,
                                           float printedHeight) const {
    const auto f = fit(corners, printedWidth, printedHeight);
    if (!f) return std::nullopt;
    std::vector<cv::Point2f> seen;
    cv::projectPoints(f->stamp, f->rvec, f->tvec, k_, cv::noArray(), seen);
    double worst = 0;
    for (std::size_t i = 0; i < 4; ++i)
        worst = std::max(worst, static_cast<double>(cv::norm(seen[i] - corners[i])));
    return std::isfinite(worst) ? std::optional<double>(worst) : std::nullopt;
}

std::optional<StampPose> CameraModel::poseOf(const std::array<cv::Point2f, 4>& corners, float printedWidth,
                                             float printedHeight) const {
    const auto f = fit(corners, printedWidth, printedHeight);
    if (!f) return std::nullopt;
    const cv::Vec3d &rvec = f->rvec, &tvec = f->tvec;
    // A stamp at or behind the camera is refused; the negated test catches a NaN depth too.
    if (!std::isfinite(tvec[0]) || !std::isfinite(tvec[1]) || !(tvec[2] > 0)) return std::nullopt;
    cv::Matx33d r;
    cv::Rodrigues(rvec, r);
    // From the camera's y-down axes to the scene's y-up ones: S * R * S with S = diag(1, -1, 1).
    glm::mat3 m;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) {
            // Only entries with exactly one index equal to 1 change sign, such as r(0, 1) and r(2,
            // 1). glm is indexed column first, OpenCV row first.
            const double sign = ((row == 1) != (col == 1)) ? -1.0 : 1.0;
            m[col][row] = static_cast<float>(sign * r(row, col));
        }
    StampPose pose;
    pose.position = {static_cast<float>(tvec[0]), static_cast<float>(-tvec[1]), static_cast<float>(tvec[2])};
    pose.rotation = glm::normalize(glm::quat_cast(m));
    return pose;
}

}  // namespace runtime
