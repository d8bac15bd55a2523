#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/Picture.h"
#include "platform/core/World.h"
#include "platform/files/Result.h"
#include "platform/media/MediaWriter.h"
#include "platform/media/SoundBank.h"
#include "platform/media/SoundMixer.h"

namespace runtime::render {
class FrameRenderer;
}

namespace tarvena {

struct RecordOptions {
    std::filesystem::path file;      // .mp4: H.264 and AAC
    std::filesystem::path media;     // the clips' sounds and films (assets/)
    int width = 720, height = 1280;  // the screen held upright; a landscape scene swaps them
    double cameraFov = 60;
    bool scriptedTargets = true;
};

// The run as a film: the screen drawn every frame at the run's frame rate, with the sound of every
// clip that plays mixed under it. A frame that covers more time than one (a scenario's step) is
// held for as long. The file is in place only once the run has ended well.
class RecordOutput {
public:
    static runtime::Result<std::unique_ptr<RecordOutput>> open(const RecordOptions& options,
                                                               runtime::World& world);
    ~RecordOutput();

    // After each frame of the world.
    runtime::Result<void> frameDone(runtime::World& world);
    // At the end of the run.
    runtime::Result<void> finish();

private:
    RecordOutput(std::unique_ptr<runtime::MediaWriter> writer, runtime::render::FrameRenderer& renderer,
                 std::shared_ptr<runtime::SoundBank> sounds, int width, int height, int fps);

    std::unique_ptr<runtime::MediaWriter> writer_;
    runtime::render::FrameRenderer& renderer_;
    std::shared_ptr<runtime::SoundBank> sounds_;
    runtime::SoundMixer mixer_;
    int width_, height_, fps_;
    runtime::Picture picture_;
    std::vector<float> samples_;
    std::int64_t framesWritten_ = 0;
    std::int64_t samplesWritten_ = 0;
};

}  // namespace tarvena
