// Records what a phone's camera would see pointed at the printed moon stamp, from the stamp's own
// design: the desk around it, the stamp coming into view, held in the hand (turning and tilting a
// little), then taken away. The sample recording in assets/camera/ was made with this program:
//   tarvena_camera_recorder assets/stamps/Luna.png assets/camera/moon.webm
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/files/FileReader.h"
#include "platform/image/PictureDecoder.h"
#include "platform/media/ffmpeg/FfmpegMediaWriter.h"
#include "platform/vision/SyntheticCamera.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kFramesPerSecond = 10;
constexpr double kSeconds = 9, kInViewFrom = 0.5, kInViewUntil = 8;

// Where the stamp is at `t` seconds: swaying gently, as a hand holds it.
runtime::StampView stampAt(double t) {
    return {.design = 0,
            .size = 0.45 + 0.05 * std::sin(0.8 * t),
            .tiltDegrees = 12 + 8 * std::sin(0.6 * t),
            .tiltAxisDegrees = 30,
            .rollDegrees = 6 * std::sin(0.5 * t),
            .centre = {0.5 + 0.08 * std::sin(0.7 * t), 0.5 + 0.05 * std::cos(0.9 * t)}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarvena_camera_recorder DESIGN.png OUT.webm\n");
        return 2;
    }
    auto bytes = runtime::readFileBytes(argv[1], 64u << 20);
    if (!bytes) {
        std::fprintf(stderr, "tarvena_camera_recorder: %s\n", bytes.error().message.c_str());
        return 1;
    }
    auto design = runtime::PictureDecoder::decode(*bytes);
    if (!design) {
        std::fprintf(stderr, "tarvena_camera_recorder: cannot read %s: %s\n", argv[1],
                     design.error().message.c_str());
        return 1;
    }
    const runtime::SyntheticCamera camera({kWidth, kHeight}, {*design});
    runtime::MediaTracks tracks;
    tracks.width = kWidth;
    tracks.height = kHeight;
    tracks.framesPerSecond = kFramesPerSecond;
    tracks.quality = 30;  // a sample small enough to keep in the tree
    tracks.sound = false;
    auto writer = runtime::FfmpegMediaWriter::create(argv[2], tracks);
    if (!writer) {
        std::fprintf(stderr, "tarvena_camera_recorder: %s\n", writer.error().message.c_str());
        return 1;
    }
    const int frames = static_cast<int>(kSeconds * kFramesPerSecond);
    for (int f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / kFramesPerSecond;
        std::vector<runtime::StampView> views;
        if (t >= kInViewFrom && t < kInViewUntil) views.push_back(stampAt(t));
        // The same desk in every frame (seed 1), with a little sensor noise.
        auto shot = camera.render(views, {.noiseSigma = 1.5}, 1);
        if (auto added = (*writer)->addFrame(shot.picture); !added) {
            std::fprintf(stderr, "tarvena_camera_recorder: %s\n", added.error().message.c_str());
            return 1;
        }
    }
    if (auto done = (*writer)->finish(); !done) {
        std::fprintf(stderr, "tarvena_camera_recorder: %s\n", done.error().message.c_str());
        return 1;
    }
    return 0;
}
