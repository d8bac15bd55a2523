#pragma once
#include <string>
#include <vector>

#include "platform/files/Result.h"

namespace tarvena {

// The desktop's sound output: mono samples in [-1, 1] at a fixed rate, played as they are given.
// Lives in the sound module, which alone links the sound library, so only a live window loads it.
class SoundDevice {
public:
    virtual ~SoundDevice() = default;
    // Opens the default output, or why there is none.
    virtual runtime::Result<void> open(int sampleRate) = 0;
    // Queued after what is still playing.
    virtual void play(const std::vector<float>& samples) = 0;
    // Seconds of sound queued and not yet played.
    virtual double queuedSeconds() const = 0;
};

}  // namespace tarvena

// The sound module's one entry.
extern "C" tarvena::SoundDevice* tarvena_sound_device();
