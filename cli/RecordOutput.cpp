/*
 * Writes the run to a film by comparing the world's clock with what has been written so far. Each
 * frameDone() works out how many pictures and sound samples the film should hold by now and adds
 * the difference, so sound and picture stay in step however long a frame was. The file is created
 * at the first picture due, which fixes its size and frame rate, and finish() must be called to
 * complete it.
 */
#include "cli/RecordOutput.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "cli/ScreenPictures.h"
#include "platform/core/Trace.h"
#include "platform/image/PictureScaler.h"
#include "platform/media/MediaLibrary.h"

namespace tarvena {

namespace {

void complain(const std::string& why) {
    std::cerr << "tarvena: " << runtime::Trace::printable(why) << "\n";
}

// A screen that turned (a landscape scene after a portrait one) shown whole in the film's frame,
// made smaller to fit and centred on black.
void fitInto(const runtime::Picture& screen, runtime::Picture& frame) {
    std::fill(frame.rgba.begin(), frame.rgba.end(), std::uint8_t{0});
    // Every fourth byte is the alpha, set to opaque.
    for (std::size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255;
    // The tighter side decides, and the cap at 1 below means a small screen is never enlarged. A
    // 1280x720 screen in a 720x1280 frame gets 0.5625, so its longer side becomes 720, and a
    // height of 405 leaves 437 black rows above it.
    const double scale = std::min(static_cast<double>(frame.width) / screen.width,
                                  static_cast<double>(frame.height) / screen.height);
    const auto side = static_cast<int>(std::max(screen.width, screen.height) * std::min(scale, 1.0));
    const runtime::Picture fitted = runtime::PictureScaler::fit(screen, std::max(side, 1));
    const int left = (frame.width - fitted.width) / 2, top = (frame.height - fitted.height) / 2;
    // The limits on rows and width keep the copy inside the frame should the fitted picture come
    // out larger than expected.
    for (int y = 0; y < fitted.height && top + y < frame.height; ++y) {
        const auto* from = fitted.rgba.data() + static_cast<std::size_t>(y) * fitted.width * 4;
        auto* to = frame.rgba.data() + (static_cast<std::size_t>(top + y) * frame.width + left) * 4;
        std::copy(from, from + static_cast<std::size_t>(std::min(fitted.width, frame.width - left)) * 4, to);
    }
}

}  // namespace

runtime::Result<std::unique_ptr<RecordOutput>> RecordOutput::open(const RecordOptions& options,
                                                                  ScreenPictures& screen) {
    const std::string cannot = "cannot record " + runtime::Trace::printable(options.file.string()) + ": ";
    // Tested before the codecs are loaded, and the case matters: .MP4 is refused.
    if (options.file.extension() != ".mp4") return runtime::Error{cannot + "the name must end in .mp4"};
    auto codecs = runtime::MediaLibrary::codecs();
    if (!codecs) return runtime::Error{cannot + codecs.error().message};
    return std::unique_ptr<RecordOutput>(new RecordOutput(options, **codecs, screen));
}

// The mixer's callback uses sounds_ through `this`, so sounds_ is declared before the mixer, and
// the object has to stay at one address, as it does on the heap where open() makes it.
RecordOutput::RecordOutput(const RecordOptions& options, const runtime::MediaCodecs& codecs,
                           ScreenPictures& screen)
    : options_(options),
      codecs_(codecs),
      screen_(screen),
      sounds_(codecs, options.media, complain),
      mixer_([this](const runtime::AudioClip& clip) { return sounds_.soundOf(clip); }) {}

RecordOutput::~RecordOutput() = default;

runtime::Result<void> RecordOutput::start(runtime::World& world, const runtime::Picture& first) {
    runtime::MediaTracks tracks;
    tracks.width = first.width;
    tracks.height = first.height;
    tracks.framesPerSecond = static_cast<int>(world.time().ticksFor(1.0) / runtime::Time::kTicksPerFrame);
    tracks.soundBitsPerSecond = 96000;
    if (tracks.width % 2 || tracks.height % 2)
        return runtime::Error{"cannot record " + runtime::Trace::printable(options_.file.string()) +
                              ": a film's sides must be even numbers of pixels"};
    auto writer = codecs_.createFile(options_.file, tracks);
    if (!writer) return runtime::Error{runtime::Trace::printable(writer.error().message)};
    writer_ = std::move(*writer);
    // From here the rate is fixed, and frameDone() no longer asks the world for it. Only the size
    // of turned_ is set; its pixels wait until a screen of another size appears.
    fps_ = tracks.framesPerSecond;
    turned_.width = tracks.width;
    turned_.height = tracks.height;
    return {};
}

runtime::Result<void> RecordOutput::frameDone(runtime::World& world) {
    const double now = world.time().realtimeSinceStartup();
    const int fps =
        fps_ ? fps_ : static_cast<int>(world.time().ticksFor(1.0) / runtime::Time::kTicksPerFrame);
    // Counted from the start of the run rather than added up per call, so rounding does not build
    // up. At 60 frames a second with 1 written, a clock at 0.5 s gives 30, and the same picture is
    // added 29 times.
    const auto frames = static_cast<std::int64_t>(std::llround(now * fps));
    // When no new picture is due the screen is not asked for one.
    if (frames > framesWritten_) {
        auto picture = screen_.current(world);
        if (!picture) return picture.error();
        if (!writer_)
            if (auto started = start(world, **picture); !started) return started;
        const runtime::Picture* shown = *picture;
        if (shown->width != turned_.width || shown->height != turned_.height) {
            // Allocated once and used again for later turned pictures; fitInto() repaints all of
            // it each time.
            if (turned_.rgba.empty())
                turned_ = runtime::Picture{
                    turned_.width, turned_.height,
                    std::vector<std::uint8_t>(static_cast<std::size_t>(turned_.width) * turned_.height * 4)};
            fitInto(*shown, turned_);
            shown = &turned_;
        }
        for (; framesWritten_ < frames; ++framesWritten_)
            if (auto added = writer_->addFrame(*shown); !added) return added.error();
    }
    // Until a first picture is due there is no file to take sound. Nothing is lost, because the
    // next call counts its samples from zero.
    if (!writer_) return {};
    const auto samples = static_cast<std::int64_t>(std::llround(now * runtime::Sound::kSampleRate));
    if (samples > samplesWritten_) {
        // Mixes only the samples missing since the last call, so a long step gets its whole
        // stretch of sound at once.
        mixer_.mix(world, static_cast<std::size_t>(samples - samplesWritten_), samples_);
        if (auto added = writer_->addSamples(samples_); !added) return added.error();
        samplesWritten_ = samples;
        // A clip unheard for five seconds is let go.
        sounds_.endRound(static_cast<std::uint64_t>(fps_) * 5);
    }
    return {};
}

runtime::Result<void> RecordOutput::finish() {
    // A run too short for one picture never made a writer, and ends well with no film.
    if (!writer_) return {};
    return writer_->finish();
}

}  // namespace tarvena
