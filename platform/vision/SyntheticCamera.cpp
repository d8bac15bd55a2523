/*
 * Draws test frames whose stamp corners are known exactly. A frame starts as a backdrop drawn from
 * the seed; each design is then placed as a flat rectangle before a pinhole camera, its four
 * corners projected, and its picture warped onto them. Light, blur, motion and noise follow in
 * that order over the whole frame, and the result leaves as RGBA beside the corners. The work
 * between is done in BGR, and rendering changes nothing in the camera object.
 */
#include "platform/vision/SyntheticCamera.h"

#include <algorithm>
#include <cmath>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>

namespace runtime {

namespace {

// Each draw advances the one engine, so adding, dropping or reordering a draw changes everything
// drawn after it for the same seed.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : engine_(seed) {}
    // Gives 0 to n - 1; an n below 1 counts as 1 and gives 0, which keeps the remainder from
    // dividing by zero.
    int upTo(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(std::max(1, n))); }
    // The divisor is 2 to the power 32, one more than the engine's largest number, so 1 itself is
    // not reached.
    double unit() { return engine_() / 4294967296.0; }
    cv::Scalar colour() { return cv::Scalar(upTo(256), upTo(256), upTo(256)); }

private:
    std::mt19937 engine_;
};

// The first Mat only borrows the picture's bytes, read as rows without padding, and is not written
// to, hence the const_cast. The conversion fills a Mat of its own, so the result outlives the
// picture.
cv::Mat bgrOf(const Picture& p) {
    const cv::Mat rgba(p.height, p.width, CV_8UC4, const_cast<std::uint8_t*>(p.rgba.data()));
    cv::Mat bgr;
    cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGR);
    return bgr;
}

}  // namespace

// The angle times pi / 360 is half the field of view in radians: 640 pixels across at 60 degrees
// give 320 / tan(30°), a focal length of about 554 pixels.
SyntheticCamera::SyntheticCamera(cv::Size frame, std::vector<Picture> designs, double horizontalFovDegrees)
    : frame_(frame), focal_((frame.width / 2.0) / std::tan(horizontalFovDegrees * CV_PI / 360.0)) {
    for (const auto& d : designs) designs_.push_back(bgrOf(d));
}

cv::Mat SyntheticCamera::background(std::uint32_t seed) const {
    // The seed is altered so these draws differ from those in render, whose first cover would
    // otherwise take the very colour that fills this background.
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

cv::Mat SyntheticCamera::background(std::uint32_t seed, Backdrop backdrop) const {
    switch (backdrop) {
        case Backdrop::Text:
            return envelope(seed);
        case Backdrop::Gradient:
            return gradient(seed);
        default:
            return background(seed);
    }
}

cv::Mat SyntheticCamera::envelope(std::uint32_t seed) const {
    Dice dice(seed ^ 0x5bd1e995u);
    const int paper = 200 + dice.upTo(50);
    // Blue and green are lowered by up to 19 and 9 from red, a warm white. No channel falls below
    // 181, while the ink stays under 90, so the words are always darker than the paper.
    cv::Mat bg(frame_, CV_8UC3, cv::Scalar(paper - dice.upTo(20), paper - dice.upTo(10), paper));
    const int fonts[] = {cv::FONT_HERSHEY_SIMPLEX, cv::FONT_HERSHEY_DUPLEX, cv::FONT_HERSHEY_COMPLEX,
                         cv::FONT_HERSHEY_TRIPLEX, cv::FONT_HERSHEY_PLAIN};
    // Lines of words in one ink and one hand, as an address and a letter's text are printed.
    const cv::Scalar ink(dice.upTo(90), dice.upTo(60), dice.upTo(60));
    const int font = fonts[dice.upTo(5)];
    const double letterScale = 0.4 + 0.8 * dice.unit();
    // Between 17 and 39 pixels over the range of scales, and so never zero, which the loop over
    // the lines relies on to end.
    const int lineHeight = static_cast<int>(28 * letterScale) + 6;
    const int thickness = 1 + dice.upTo(2);
    // The y given to putText is the baseline, so the lines run one height past the bottom edge to
    // let the tops of a cut-off line show.
    for (int y = lineHeight / 2 + dice.upTo(lineHeight); y < frame_.height + lineHeight; y += lineHeight) {
        int x = dice.upTo(40) - 20;
        while (x < frame_.width) {
            std::string word;
            const int letters = 2 + dice.upTo(9);
            for (int i = 0; i < letters; ++i)
                word += static_cast<char>(dice.upTo(4) == 0 ? 'A' + dice.upTo(26) : 'a' + dice.upTo(26));
            cv::putText(bg, word, {x, y}, font, letterScale, ink, thickness, cv::LINE_AA);
            int baseline = 0;
            x += cv::getTextSize(word, font, letterScale, thickness, &baseline).width +
                 static_cast<int>(12 * letterScale) + 2;
        }
    }
    return bg;
}

cv::Mat SyntheticCamera::gradient(std::uint32_t seed) const {
    Dice dice(seed ^ 0x27d4eb2du);
    const cv::Scalar from = dice.colour(), to = dice.colour();
    const double angle = dice.unit() * 2 * CV_PI;
    const double dx = std::cos(angle), dy = std::sin(angle);
    // The frame's extent along the direction of the wash, so t runs from 0 at one corner to 1 at
    // the opposite one. At angle 0 it is the width: x = 0 gives 0 and the middle 0.5.
    const double reach = std::abs(dx) * frame_.width + std::abs(dy) * frame_.height;
    cv::Mat bg(frame_, CV_8UC3);
    for (int y = 0; y < frame_.height; ++y)
        for (int x = 0; x < frame_.width; ++x) {
            double t = ((x - frame_.width / 2.0) * dx + (y - frame_.height / 2.0) * dy) / reach + 0.5;
            t = std::clamp(t, 0.0, 1.0);
            const cv::Scalar c = from * (1 - t) + to * t;
            bg.at<cv::Vec3b>(y, x) =
                cv::Vec3b(cv::saturate_cast<std::uint8_t>(c[0]), cv::saturate_cast<std::uint8_t>(c[1]),
                          cv::saturate_cast<std::uint8_t>(c[2]));
        }
    return bg;
}

SyntheticFrame SyntheticCamera::render(const std::vector<StampView>& stamps, const FrameSpoil& spoil,
                                       std::uint32_t seed, Backdrop backdrop) const {
    Dice dice(seed);
    cv::Mat frame = background(seed, backdrop);
    SyntheticFrame out;
    for (const auto& view : stamps) {
        cv::Mat mirrored;
        // Flipped before it is placed, so the corners reported follow the rectangle as seen: the
        // first is top-left of the mirrored picture. An index outside the designs throws.
        if (view.mirrored) cv::flip(designs_.at(static_cast<std::size_t>(view.design)), mirrored, 1);
        const cv::Mat& design = view.mirrored ? mirrored : designs_.at(static_cast<std::size_t>(view.design));
        // The stamp as a flat rectangle in front of a pinhole camera, then projected.
        const double aspect = static_cast<double>(design.rows) / design.cols;
        const double w = 1.0, h = aspect;
        const double fit = std::min(static_cast<double>(frame_.width) / design.cols,
                                    static_cast<double>(frame_.height) / design.rows);
        // The stamp is 1 unit wide, so this is the distance at which it spans the wanted pixels. A
        // 400x300 design in a 640x480 frame has fit 1.6; size 0.5 makes it 320 pixels wide, at
        // depth 554 / 320 = 1.73. The size must be above zero.
        const double depth = focal_ * w / (view.size * fit * design.cols);
        const double axis = view.tiltAxisDegrees * CV_PI / 180, tilt = view.tiltDegrees * CV_PI / 180;
        const double roll = view.rollDegrees * CV_PI / 180;
        const cv::Vec3d u(std::cos(axis), std::sin(axis), 0);
        cv::Matx33d tiltR, rollR;
        cv::Rodrigues(cv::Vec3d(u * tilt), tiltR);
        cv::Rodrigues(cv::Vec3d(0, 0, roll), rollR);
        // Roll acts first, in the stamp's plane, then the tilt, so the tilt axis keeps its
        // direction in the frame whatever the roll.
        const cv::Matx33d r = tiltR * rollR;
        const cv::Point2d centre(view.centre.x * frame_.width, view.centre.y * frame_.height);
        // The wanted centre projected back to that depth; both turns are about the stamp's middle,
        // so it lands on this pixel at any tilt.
        const cv::Vec3d at((centre.x - frame_.width / 2.0) * depth / focal_,
                           (centre.y - frame_.height / 2.0) * depth / focal_, depth);
        // This order must match the design corners in from, and the cover below relies on 1 and 2
        // being the right side.
        const cv::Vec3d local[4] = {
            {-w / 2, -h / 2, 0}, {w / 2, -h / 2, 0}, {w / 2, h / 2, 0}, {-w / 2, h / 2, 0}};
        std::array<cv::Point2f, 4> corners;
        for (int i = 0; i < 4; ++i) {
            // The division by p[2] makes the nearer edge larger; it needs every corner in front of
            // the camera.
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
        // A white sheet warped the same way tells the stamp from the black around it, so dark
        // parts of the design are still copied. Later stamps paint over earlier ones.
        cv::warpPerspective(cv::Mat(design.size(), CV_8U, cv::Scalar(255)), mask, h3, frame_,
                            cv::INTER_LINEAR, cv::BORDER_CONSTANT);
        warped.copyTo(frame, mask > 127);
        if (view.occluded > 0) {
            // An object in front of one side of the stamp.
            std::vector<cv::Point> cover;
            // Measured along the projected edges from the right: with 0.25, a top edge from x =
            // 100 to 300 is hidden from 250 on.
            const float t = static_cast<float>(view.occluded);
            cover.emplace_back(corners[1]);
            cover.emplace_back(corners[2]);
            cover.emplace_back(corners[2] + (corners[3] - corners[2]) * t);
            cover.emplace_back(corners[1] + (corners[0] - corners[1]) * t);
            cv::fillConvexPoly(frame, cover, dice.colour(), cv::LINE_AA);
        }
        // One entry per view, in the order given, with the full outline even where it is covered
        // or outside the frame.
        out.corners.push_back(corners);
    }
    // Values are clipped to 0..255 here, before any blur: a gain of 1.5 turns 200 into 255, and
    // the blur then spreads the clipped white.
    if (spoil.gain != 1 || spoil.bias != 0) frame.convertTo(frame, -1, spoil.gain, spoil.bias);
    if (spoil.blurSigma > 0) cv::GaussianBlur(frame, frame, cv::Size(), spoil.blurSigma);
    if (spoil.motionPixels >= 1) {
        // The frame smeared along a line of the movement's length.
        const int side = static_cast<int>(std::ceil(spoil.motionPixels)) | 1;
        // The side is rounded up to an odd number, 8 becoming 9, so that the kernel has a middle
        // pixel.
        cv::Mat kernel(side, side, CV_32F, cv::Scalar(0));
        const double a = spoil.motionDegrees * CV_PI / 180, half = spoil.motionPixels / 2;
        const cv::Point2d c(side / 2.0, side / 2.0), d(std::cos(a) * half, std::sin(a) * half);
        cv::line(kernel, c - d, c + d, cv::Scalar(1), 1, cv::LINE_AA);
        // Weights adding up to 1 keep the frame's brightness.
        kernel /= cv::sum(kernel)[0];
        cv::filter2D(frame, frame, -1, kernel, {-1, -1}, 0, cv::BORDER_REFLECT);
    }
    // Added last so no blur smooths it, and in signed 16 bits because noise goes below zero and
    // sums may pass 255; the conversion back clips them.
    if (spoil.noiseSigma > 0) {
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
    // Wraps the picture's own buffer; size and type already match what cvtColor produces, so it
    // writes there instead of allocating anew.
    cv::Mat rgba(frame_, CV_8UC4, out.picture.rgba.data());
    cv::cvtColor(frame, rgba, cv::COLOR_BGR2RGBA);
    return out;
}

}  // namespace runtime
