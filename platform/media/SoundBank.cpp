/*
 * Looks a clip's sound up by name and decodes it on the first request, from the clip's own bytes
 * if it has them, or else from the folder. Each request stamps the entry with the current round,
 * which endRound uses to drop idle sounds.
 */
#include "platform/media/SoundBank.h"

#include "platform/media/ClipFile.h"

namespace runtime {

SoundBank::SoundBank(const MediaCodecs& codecs, std::filesystem::path folder, Complaint complain)
    : codecs_(codecs), folder_(std::move(folder)), complain_(std::move(complain)) {}

const Sound* SoundBank::soundOf(const AudioClip& clip) {
    auto found = sounds_.find(clip.name);
    if (found != sounds_.end()) {
        found->second.lastRound = round_;
        return found->second.sound.get();
    }
    // Inserted before decoding, so a failure leaves an entry with a null sound that answers later
    // requests without another complaint.
    Kept& kept = sounds_[clip.name];
    kept.lastRound = round_;
    Result<Sound> decoded = Error{};
    if (clip.data) {
        decoded = codecs_.decodeSoundBytes(*clip.data, "the sound a bundle carries for " + clip.name,
                                           SoundLimits{});
    } else {
        const auto file = clipFile(folder_, clip.name, ".opus");
        if (!file) {
            complain_("no sound for the clip \"" + clip.name + "\": its name leaves the sounds' folder");
            return nullptr;
        }
        decoded = codecs_.decodeSound(*file, SoundLimits{});
    }
    if (!decoded) {
        complain_(decoded.error().message);
        return nullptr;
    }
    kept.sound = std::make_unique<Sound>(std::move(*decoded));
    return kept.sound.get();
}

void SoundBank::endRound(std::uint64_t idleRounds) {
    // With idleRounds 3 in round 10, a sound last asked for in round 7 goes and one from round 8
    // stays. Pointers from soundOf die with their entry.
    std::erase_if(sounds_, [&](const auto& entry) {
        return entry.second.sound && round_ - entry.second.lastRound >= idleRounds;
    });
    ++round_;
}

}  // namespace runtime
