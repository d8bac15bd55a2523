/*
 * Draws flat designs in perspective over seeded clutter and returns the frame with the projected
 * corners of each stamp. The constructor fixes the focal length and keeps BGR copies of the
 * designs. render() then starts from background(), pastes the views in list order so later ones
 * cover earlier ones, spoils the whole frame and converts it to RGBA. Randomness comes only from
 * the seed passed in, and neither method changes the camera, so calls do not affect each other.
 */
#include "platform/vision/SyntheticCamera.h"

#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <random>

namespace runtime {

namespace {

// Uses raw engine output: the standard fixes the sequence of mt19937, but not the results of its
// distributions.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    // Gives 0 to n - 1. An n below 1 counts as 1, so a tiny frame whose width / 8 is 0 draws 0
    // instead of dividing by zero.
    int upTo(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(std::max(1, n))); }
    double unit() { return engine_() / 4294967296.0; }
    cv::Scalar colour() { return cv::Scalar(upTo(256), upTo(256), upTo(256)); }

private:
    std::mt19937 engine_;
};

cv::Mat bgrOf(const Picture& p) {
    // This Mat only borrows the picture's bytes. They are read, never written, and the conversion
    // fills a Mat of its own, so the result outlives p.
    const cv::Mat rgba(p.height, p.width, CV_8UC4, const_cast<std::uint8_t*>(p.rgba.data()));
    cv::Mat bgr;
    cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGR);
    return bgr;
}

}  // namespace

// The focal length is in pixels: half the width over the tangent of half the angle, hence 360 and
// not 180. A 640 pixel frame at 60 degrees gives 320 / tan(30°), about 554.
SyntheticCamera::SyntheticCamera(cv::Size frame, std::vector<Picture> designs, double horizontalFovDegrees)
    : frame_(frame), focal_((frame.width / 2.0) / std::tan(horizontalFovDegrees * CV_PI / 360.0)) {
    for (const auto& d : designs) designs_.push_back(bgrOf(d));
}

cv::Mat SyntheticCamera::background(std::uint32_t seed) const {
    // render() seeds its own Dice with the plain seed; the changed one here keeps the two
    // sequences apart.
    Dice dice(seed ^ 0x9e3779b9u);
    cv::Mat bg(frame_, CV_8UC3, dice.colour());
    for (int i = 0; i < 160; ++i) {
        const cv::Point at(dice.upTo(frame_.width), dice.upTo(frame_.height));
        const int size = 4 + dice.upTo(frame_.width / 8);
        switch (dice.upTo(4)) {
            case 0:
                cv::circle(bg, at, size, dice.colour(), cv::FILLED, cv::LINE_AA);
                break;
            case 1:
                cv::ellipse(bg, at, {size, size / 3 + 1}, dice.upTo(180), 0, 360, dice.colour(), cv::FILLED);
                break;
            case 2:
                cv::rectangle(bg, at, at + cv::Point(size, size / 2 + 1), dice.colour(), cv::FILLED);
                break;
            default:
                cv::line(bg, at, {dice.upTo(frame_.width), dice.upTo(frame_.height)}, dice.colour(),
                         1 + dice.upTo(5));
        }
    }
    return bg;
}

SyntheticFrame SyntheticCamera::render(const std::vector<StampView>& stamps, const FrameSpoil& spoil,
                                       std::uint32_t seed) const {
    Dice dice(seed);
    cv::Mat frame = background(seed);
    SyntheticFrame out;
    for (const auto& view : stamps) {
        const cv::Mat& design = designs_.at(static_cast<std::size_t>(view.design));
        // The stamp as a flat rectangle in front of a pinhole camera, then projected.
        const double aspect = static_cast<double>(design.rows) / design.cols;
        const double w = 1.0, h = aspect;
        const double fit = std::min(static_cast<double>(frame_.width) / design.cols,
                                    static_cast<double>(frame_.height) / design.rows);
        // The stamp is 1 unit wide, so this depth makes it size * fit * cols pixels wide when
        // untilted. A 400x400 design in a 640x480 frame has fit 1.2; size 0.5 gives 240 pixels.
        // The size must be above zero.
        const double depth = focal_ * w / (view.size * fit * design.cols);
        const double axis = view.tiltAxisDegrees * CV_PI / 180, tilt = view.tiltDegrees * CV_PI / 180;
        const double roll = view.rollDegrees * CV_PI / 180;
        const cv::Vec3d u(std::cos(axis), std::sin(axis), 0);
        cv::Matx33d tiltR, rollR;
        cv::Rodrigues(cv::Vec3d(u * tilt), tiltR);
        cv::Rodrigues(cv::Vec3d(0, 0, roll), rollR);
        // The roll is applied first, then the tilt, so the tilt axis keeps its direction on screen
        // however the stamp is rolled.
        const cv::Matx33d r = tiltR * rollR;
        const cv::Point2d centre(view.centre.x * frame_.width, view.centre.y * frame_.height);
        // Projects the wanted centre pixel back to this depth. Rotation leaves the stamp's own
        // origin in place, so its centre lands on that pixel at any tilt.
        const cv::Vec3d at((centre.x - frame_.width / 2.0) * depth / focal_,
                           (centre.y - frame_.height / 2.0) * depth / focal_, depth);
        const cv::Vec3d local[4] = {
            {-w / 2, -h / 2, 0}, {w / 2, -h / 2, 0}, {w / 2, h / 2, 0}, {-w / 2, h / 2, 0}};
        std::array<cv::Point2f, 4> corners;
        for (int i = 0; i < 4; ++i) {
            // Each corner must stay in front of the camera, with p[2] above zero, for the division
            // below to give a real image point.
            const cv::Vec3d p = r * local[i] + at;
            corners[static_cast<std::size_t>(i)] =
                cv::Point2f(static_cast<float>(focal_ * p[0] / p[2] + frame_.width / 2.0),
                            static_cast<float>(focal_ * p[1] / p[2] + frame_.height / 2.0));
        }
        const std::vector<cv::Point2f> from{
            {0, 0},
            {static_cast<float>(design.cols), 0},
            {static_cast<float>(design.cols), static_cast<float>(design.rows)},
            {0, static_cast<float>(design.rows)}};
        const cv::Mat h3 =
            cv::getPerspectiveTransform(from, std::vector<cv::Point2f>(corners.begin(), corners.end()));
        cv::Mat warped, mask;
        cv::warpPerspective(design, warped, h3, frame_, cv::INTER_LINEAR, cv::BORDER_CONSTANT);
        // A white sheet warped the same way marks the stamp's area, so black parts of the design
        // are copied while the black filler around it is not.
        cv::warpPerspective(cv::Mat(design.size(), CV_8U, cv::Scalar(255)), mask, h3, frame_,
                            cv::INTER_LINEAR, cv::BORDER_CONSTANT);
        warped.copyTo(frame, mask > 127);
        if (view.occluded > 0) {
            // An object in front of one side of the stamp.
            std::vector<cv::Point> cover;
            // The cover grows from the right edge towards the left along the projected sides: 0.25
            // hides a quarter of their length on screen.
            const float t = static_cast<float>(view.occluded);
            cover.emplace_back(corners[1]);
            cover.emplace_back(corners[2]);
            cover.emplace_back(corners[2] + (corners[3] - corners[2]) * t);
            cover.emplace_back(corners[1] + (corners[0] - corners[1]) * t);
            cv::fillConvexPoly(frame, cover, dice.colour(), cv::LINE_AA);
        }
        // These are the whole stamp's corners, even where it is covered or reaches outside the
        // frame.
        out.corners.push_back(corners);
    }
    if (spoil.gain != 1 || spoil.bias != 0) frame.convertTo(frame, -1, spoil.gain, spoil.bias);
    if (spoil.blurSigma > 0) cv::GaussianBlur(frame, frame, cv::Size(), spoil.blurSigma);
    if (spoil.noiseSigma > 0) {
        // Signed 16-bit values hold negative noise and sums past 255; the conversion back clamps
        // them, so 250 + 12 becomes 255.
        cv::Mat noise(frame.size(), CV_16SC3);
        cv::RNG rng(seed);
        rng.fill(noise, cv::RNG::NORMAL, 0, spoil.noiseSigma);
        cv::Mat wide;
        frame.convertTo(wide, CV_16SC3);
        wide += noise;
        wide.convertTo(frame, CV_8UC3);
    }
    out.picture = Picture{frame_.width, frame_.height,
                          std::vector<std::uint8_t>(static_cast<std::size_t>(frame_.area()) * 4)};
    // Wraps the picture's own buffer. Size and type already match what cvtColor produces, so it
    // writes there instead of allocating.
    cv::Mat rgba(frame_, CV_8UC4, out.picture.rgba.data());
    cv::cvtColor(frame, rgba, cv::COLOR_BGR2RGBA);
    return out;
}

}  // namespace runtime
