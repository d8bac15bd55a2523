#pragma once
#include <filesystem>
#include <memory>
#include <vector>

#include "cli/SoundDevice.h"
#include "platform/core/World.h"
#include "platform/media/SoundBank.h"
#include "platform/media/SoundMixer.h"

namespace tarvena {

// The run's sound on the desktop's sound device, mixed as a recording mixes it: after each frame,
// the samples heard up to then. Without a device (none, or the module or codecs missing) it is one
// log line and silence; the run goes on.
class SoundOutput {
public:
    // `media` is the folder the clips' sounds are read from.
    static std::unique_ptr<SoundOutput> open(const std::filesystem::path& media, runtime::World& world);
    ~SoundOutput();

    void frameDone(runtime::World& world);

private:
    SoundOutput(std::unique_ptr<SoundDevice> device, std::shared_ptr<runtime::SoundBank> sounds);
    std::unique_ptr<SoundDevice> device_;
    std::shared_ptr<runtime::SoundBank> sounds_;
    runtime::SoundMixer mixer_;
    std::vector<float> samples_;
    std::int64_t samplesPlayed_ = 0;
};

}  // namespace tarvena
