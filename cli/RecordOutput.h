#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/files/Result.h"
#include "platform/media/MediaCodecs.h"
#include "platform/media/MediaWriter.h"
#include "platform/media/SoundBank.h"
#include "platform/media/SoundMixer.h"

namespace tarvena {

class ScreenPictures;

struct RecordOptions {
    std::filesystem::path file;   // .mp4: H.264 and AAC
    std::filesystem::path media;  // the clips' sounds (assets/)
};

// The run as a film: the screen's picture every frame at the run's frame rate, with the sound of
// every clip that plays mixed under it. A frame that covers more time than one (a scenario's step)
// is held for as long. The film takes the size of the screen's first picture (a screen that turns
// later is fitted into it); the file is in place only once the run has ended well.
class RecordOutput {
public:
    static runtime::Result<std::unique_ptr<RecordOutput>> open(const RecordOptions& options,
                                                               ScreenPictures& screen);
    ~RecordOutput();

    // After each frame of the world.
    runtime::Result<void> frameDone(runtime::World& world);
    // At the end of the run.
    runtime::Result<void> finish();

private:
    RecordOutput(const RecordOptions& options, const runtime::MediaCodecs& codecs, ScreenPictures& screen);
    runtime::Result<void> start(runtime::World& world, const runtime::Picture& first);

    RecordOptions options_;
    const runtime::MediaCodecs& codecs_;
    ScreenPictures& screen_;
    runtime::SoundBank sounds_;
    runtime::SoundMixer mixer_;
    std::unique_ptr<runtime::MediaWriter> writer_;  // made at the first frame
    runtime::Picture turned_;                       // the film's frame, for a screen that turned
    int fps_ = 0;
    std::vector<float> samples_;
    std::int64_t framesWritten_ = 0;
    std::int64_t samplesWritten_ = 0;
};

}  // namespace tarvena
