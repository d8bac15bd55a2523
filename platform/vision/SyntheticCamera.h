#pragma once
#include <array>
#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

#include "platform/core/Picture.h"

namespace runtime {

// How one stamp is shown in a synthetic frame.
struct StampView {
    int design = 0;                // index into the camera's designs
    double size = 0.5;             // on screen, as a part of the largest size at which it fits the frame
    double tiltDegrees = 0;        // turned away from the camera about an axis in its plane
    double tiltAxisDegrees = 0;    // direction of that axis in the stamp's plane
    double rollDegrees = 0;        // turned in the image plane
    cv::Point2d centre{0.5, 0.5};  // on screen, as parts of the frame's sides
    double occluded = 0;           // part of the stamp's width hidden behind an object
    bool mirrored = false;         // the design printed the wrong way round (left for right)
};

// How the whole frame is spoiled after the stamps are drawn.
struct FrameSpoil {
    double blurSigma = 0;       // pixels
    double noiseSigma = 0;      // grey levels
    double gain = 1, bias = 0;  // grey levels past white are clipped, as a sensor does
    double motionPixels = 0;    // length of the camera's movement while the frame was exposed
    double motionDegrees = 0;   // its direction
};

// What lies behind the stamps.
enum class Backdrop {
    Shapes,    // random coloured shapes
    Text,      // an addressed envelope: pale paper under lines of printed words
    Gradient,  // a smooth wash of light, nearly featureless
};

struct SyntheticFrame {
    Picture picture;
    std::vector<std::array<cv::Point2f, 4>> corners;  // of each stamp shown, top-left first, clockwise
};

// Makes camera frames with known ground truth: the designs drawn under perspective onto a busy
// background (shapes that are none of them, printed text, or a plain wash), then blurred, lit
// and made noisy. Tests and benchmarks measure the tracker on these.
class SyntheticCamera {
public:
    SyntheticCamera(cv::Size frame, std::vector<Picture> designs, double horizontalFovDegrees = 60);
    SyntheticFrame render(const std::vector<StampView>& stamps, const FrameSpoil& spoil, std::uint32_t seed,
                          Backdrop backdrop = Backdrop::Shapes) const;
    cv::Size frameSize() const { return frame_; }
    // A cluttered picture of random shapes, the same for the same seed.
    cv::Mat background(std::uint32_t seed) const;
    // The backdrop's picture, the same for the same seed.
    cv::Mat background(std::uint32_t seed, Backdrop backdrop) const;

private:
    cv::Mat envelope(std::uint32_t seed) const;
    cv::Mat gradient(std::uint32_t seed) const;

    cv::Size frame_;
    std::vector<cv::Mat> designs_;  // BGR
    double focal_;
};

}  // namespace runtime
