#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Resources.h"
#include "platform/media/MediaCodecs.h"

namespace runtime {

// The sounds of the clips a world plays, decoded the first time each is heard from the bytes a
// bundle carried for it or else from a folder ("audio/luna_es" is FOLDER/audio/luna_es.opus), and
// kept while they are heard: a long run that plays many clips holds only those of its last moments.
class SoundBank {
public:
    // `complain` hears why a clip has no sound, once per clip; the trace never does.
    using Complaint = std::function<void(const std::string&)>;
    SoundBank(const MediaCodecs& codecs, std::filesystem::path folder, Complaint complain);

    // The clip's sound, or null when it has none (heard as silence).
    const Sound* soundOf(const AudioClip& clip);
    // Ends a round of asking (a frame's mix): sounds nobody asked for in the last `idleRounds`
    // rounds are let go, and decoded again should they be heard again.
    void endRound(std::uint64_t idleRounds);

private:
    const MediaCodecs& codecs_;
    std::filesystem::path folder_;
    Complaint complain_;
    struct Kept {
        std::unique_ptr<Sound> sound;  // null for a clip that failed: said once, kept as silence
        std::uint64_t lastRound = 0;
    };
    std::map<std::string, Kept> sounds_;
    std::uint64_t round_ = 0;
};

}  // namespace runtime
