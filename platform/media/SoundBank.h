#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Resources.h"
#include "platform/media/MediaCodecs.h"

namespace runtime {

// The sounds of the clips a world plays, decoded from a folder the first time each is heard
// ("audio/luna_es" is FOLDER/audio/luna_es.opus) and kept for the run.
class SoundBank {
public:
    // `complain` hears why a clip has no sound, once per clip; the trace never does.
    using Complaint = std::function<void(const std::string&)>;
    SoundBank(const MediaCodecs& codecs, std::filesystem::path folder, Complaint complain);

    // The clip's sound, or null when it has none (heard as silence).
    const Sound* soundOf(const AudioClip& clip);

private:
    const MediaCodecs& codecs_;
    std::filesystem::path folder_;
    Complaint complain_;
    std::map<std::string, std::unique_ptr<Sound>> sounds_;  // null for a clip that failed
};

}  // namespace runtime
