/*
 * Plays mono float samples through SDL's audio queue on the default output device. After open()
 * succeeds, play() adds samples behind those still waiting and returns at once, and
 * queuedSeconds() tells how much sound is left to play.
 */
#include <SDL2/SDL.h>
#include <alsa/asoundlib.h>

#include "cli/SoundDevice.h"

namespace tarvena {
namespace {

// ALSA prints its own complaints straight to standard error when it finds no card; the program's
// one line says so instead.
void quiet(const char*, int, const char*, int, const char*, ...) {}

class SdlSoundDevice final : public SoundDevice {
public:
    ~SdlSoundDevice() override {
        if (device_) SDL_CloseAudioDevice(device_);
        if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    runtime::Result<void> open(int sampleRate) override {
        snd_lib_error_set_handler(quiet);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return failure();
        // Set before the device is opened, so the destructor shuts the subsystem down even if that
        // fails.
        started_ = true;
        SDL_AudioSpec want{};
        want.freq = sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 1024;
        SDL_AudioSpec have{};
        // The final 0 allows no changes to the format: SDL converts for the hardware if it must.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (!device_) return failure();
        rate_ = have.freq;
        // SDL opens devices paused; nothing sounds until this.
        SDL_PauseAudioDevice(device_, 0);
        return {};
    }

    void play(const std::vector<float>& samples) override {
        if (device_ && !samples.empty())
            SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(float)));
    }

    double queuedSeconds() const override {
        // Bytes to samples to seconds: 96000 bytes are 24000 samples, half a second at 48000 Hz.
        return device_ ? static_cast<double>(SDL_GetQueuedAudioSize(device_)) / sizeof(float) / rate_ : 0;
    }

private:
    static runtime::Error failure() {
        return runtime::Error{std::string("no sound device: ") + SDL_GetError()};
    }

    SDL_AudioDeviceID device_ = 0;
    bool started_ = false;
    int rate_ = 48000;
};

}  // namespace
}  // namespace tarvena

extern "C" tarvena::SoundDevice* tarvena_sound_device() {
    return new tarvena::SdlSoundDevice();
}
