#include "cli/RecordOutput.h"

#include <cmath>
#include <iostream>

#include "platform/core/Trace.h"
#include "platform/media/MediaLibrary.h"
#include "platform/render/FrameRenderer.h"

namespace tarvena {

runtime::Result<std::unique_ptr<RecordOutput>> RecordOutput::open(const RecordOptions& options,
                                                                  runtime::World& world) {
    const std::string cannot = "cannot record " + runtime::Trace::printable(options.file.string()) + ": ";
    auto codecs = runtime::MediaLibrary::codecs();
    if (!codecs) return runtime::Error{cannot + codecs.error().message};
    // The renderer that draws --frames, when there is one, draws the film too.
    auto* renderer = dynamic_cast<runtime::render::FrameRenderer*>(world.service<runtime::CameraPainter>());
    if (!renderer) {
        auto made = runtime::render::FrameRenderer::create({options.cameraFov, options.scriptedTargets});
        if (!made) return runtime::Error{cannot + made.error().message};
        std::shared_ptr<runtime::render::FrameRenderer> shared = std::move(*made);
        renderer = shared.get();
        world.provide<runtime::CameraPainter>(std::move(shared));
    }

    const bool landscape = world.device().orientation().rfind("landscape", 0) == 0;
    runtime::MediaTracks tracks;
    tracks.width = landscape ? options.height : options.width;
    tracks.height = landscape ? options.width : options.height;
    tracks.framesPerSecond = static_cast<int>(world.time().ticksFor(1.0) / runtime::Time::kTicksPerFrame);
    tracks.soundBitsPerSecond = 96000;
    if (tracks.width % 2 || tracks.height % 2)
        return runtime::Error{cannot + "a film's sides must be even numbers of pixels"};
    auto writer = (*codecs)->createFile(options.file, tracks);
    if (!writer) return runtime::Error{runtime::Trace::printable(writer.error().message)};
    auto sounds = std::make_shared<runtime::SoundBank>(**codecs, options.media, [](const std::string& why) {
        std::cerr << "tarvena: " << runtime::Trace::printable(why) << "\n";
    });
    return std::unique_ptr<RecordOutput>(new RecordOutput(std::move(*writer), *renderer, std::move(sounds),
                                                          tracks.width, tracks.height,
                                                          tracks.framesPerSecond));
}

RecordOutput::RecordOutput(std::unique_ptr<runtime::MediaWriter> writer,
                           runtime::render::FrameRenderer& renderer,
                           std::shared_ptr<runtime::SoundBank> sounds, int width, int height, int fps)
    : writer_(std::move(writer)),
      renderer_(renderer),
      sounds_(std::move(sounds)),
      mixer_([bank = sounds_.get()](const runtime::AudioClip& clip) { return bank->soundOf(clip); }),
      width_(width),
      height_(height),
      fps_(fps) {}

RecordOutput::~RecordOutput() = default;

runtime::Result<void> RecordOutput::frameDone(runtime::World& world) {
    const double now = world.time().realtimeSinceStartup();
    const auto frames = static_cast<std::int64_t>(std::llround(now * fps_));
    if (frames > framesWritten_) {
        if (auto drawn = renderer_.render(world, width_, height_, picture_); !drawn) return drawn.error();
        for (; framesWritten_ < frames; ++framesWritten_)
            if (auto added = writer_->addFrame(picture_); !added) return added.error();
    }
    const auto samples = static_cast<std::int64_t>(std::llround(now * runtime::Sound::kSampleRate));
    if (samples > samplesWritten_) {
        mixer_.mix(world, static_cast<std::size_t>(samples - samplesWritten_), samples_);
        if (auto added = writer_->addSamples(samples_); !added) return added.error();
        samplesWritten_ = samples;
        // A clip unheard for five seconds is let go.
        sounds_->endRound(static_cast<std::uint64_t>(fps_) * 5);
    }
    return {};
}

runtime::Result<void> RecordOutput::finish() {
    return writer_->finish();
}

}  // namespace tarvena
