/*
 * Feeds the run's mixed sound to a desktop device loaded from a module. open() needs codecs, then
 * the module, then an opened device; if one of them fails, it logs the reason and returns null,
 * which callers must expect. After that, frameDone() is to be called once a frame, and it turns
 * the clock into a number of samples to mix and queue.
 */
#include "cli/SoundOutput.h"

#include <cmath>

#include "cli/ModuleLoader.h"
#include "platform/media/MediaLibrary.h"

namespace tarvena {

std::unique_ptr<SoundOutput> SoundOutput::open(const std::filesystem::path& media, runtime::World& world) {
    auto codecs = runtime::MediaLibrary::codecs();
    if (!codecs) {
        world.log().error("Sound: silent: " + codecs.error().message);
        return nullptr;
    }
    auto device = ModuleLoader::make<SoundDevice>("sound", "tarvena_sound_device");
    if (device) {
        // A failed open replaces the device with its error, so the check below handles both a
        // module that did not load and a device that did not open.
        if (auto opened = (*device)->open(runtime::Sound::kSampleRate); !opened) device = opened.error();
    }
    if (!device) {
        world.log().error("Sound: silent: " + device.error().message);
        return nullptr;
    }
    // The callback keeps this pointer, so the world's log must outlive the sound bank.
    auto log = &world.log();
    auto sounds = std::make_shared<runtime::SoundBank>(
        **codecs, media, [log](const std::string& why) { log->error("Sound: " + why); });
    return std::unique_ptr<SoundOutput>(new SoundOutput(std::move(*device), std::move(sounds)));
}

SoundOutput::SoundOutput(std::unique_ptr<SoundDevice> device, std::shared_ptr<runtime::SoundBank> sounds)
    : device_(std::move(device)),
      sounds_(std::move(sounds)),
      mixer_([bank = sounds_.get()](const runtime::AudioClip& clip) { return bank->soundOf(clip); }) {}

SoundOutput::~SoundOutput() = default;

void SoundOutput::frameDone(runtime::World& world) {
    const double now = world.time().realtimeSinceStartup();
    // Counting from the start of the run keeps rounding errors from adding up. At 1000 samples a
    // second, say, frames at 0.0104 s and 0.0208 s give totals of 10 and 21, so 10 and then 11
    // samples are mixed.
    const auto samples = static_cast<std::int64_t>(std::llround(now * runtime::Sound::kSampleRate));
    if (samples <= samplesPlayed_) return;
    mixer_.mix(world, static_cast<std::size_t>(samples - samplesPlayed_), samples_);
    device_->play(samples_);
    samplesPlayed_ = samples;
}

}  // namespace tarvena
