#pragma once
#include <array>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

namespace runtime {

// Where a printed stamp is relative to the camera, in the scene's axes: the camera looks along +z
// with +y up and +x to the right; units are the dataset's printed units.
struct StampPose {
    glm::vec3 position{0.f};
    glm::quat rotation{1.f, 0.f, 0.f, 0.f};
};

// A pinhole camera without distortion, its focal length given by the horizontal field of view.
class CameraModel {
public:
    CameraModel(cv::Size frame, double horizontalFovDegrees);
    // The pose of a flat stamp of the given printed size whose corners (top-left, top-right,
    // bottom-right, bottom-left) appear at these frame pixels; empty when no pose fits.
    std::optional<StampPose> poseOf(const std::array<cv::Point2f, 4>& corners, float printedWidth,
                                    float printedHeight) const;
    // How far, in frame pixels, the farthest of these corners lies from where the camera would
    // see the corners of that flat stamp in the pose that fits them best; empty when no pose fits.
    // A few pixels for a real view; far more for four points no flat rectangle of that shape
    // projects to.
    std::optional<double> offFlat(const std::array<cv::Point2f, 4>& corners, float printedWidth,
                                  float printedHeight) const;
    const cv::Matx33d& intrinsics() const { return k_; }

private:
    // The pose (rotation vector, translation) that fits the stamp's corners to these pixels best.
    struct Fit {
        std::vector<cv::Point3f> stamp;
        cv::Vec3d rvec, tvec;
    };
    std::optional<Fit> fit(const std::array<cv::Point2f, 4>& corners, float printedWidth,
                           float printedHeight) const;

    cv::Matx33d k_;
};

}  // namespace runtime
