/*
 * Checks when SoundBank decodes a clip, when it answers from what it already holds and what it
 * complains about. The codec here reads no files: it logs each request and returns a made-up
 * sound, so the log shows how often the bank decoded and whether it went by path or by carried
 * bytes. Calls to endRound stand for time passing, which lets the tests make a clip idle without
 * waiting.
 */
#include <gtest/gtest.h>

#include "platform/media/SoundBank.h"

namespace runtime {
namespace {

// Codecs that decode any name to a short sound and count the decodes.
class CountingCodecs final : public MediaCodecs {
public:
    // Mutable because the interface's decode methods are const. Paths and names of carried sounds
    // go into the same list, in the order asked.
    mutable std::vector<std::string> decoded;
    Result<std::unique_ptr<VideoReader>> openVideoFile(const std::filesystem::path&,
                                                       const VideoLimits&) const override {
        return Error{"no films here"};
    }
    Result<std::unique_ptr<VideoReader>> openVideoBytes(ClipBytes, const std::string&,
                                                        const VideoLimits&) const override {
        return Error{"no films here"};
    }
    Result<std::unique_ptr<VideoReader>> openVideoDevice(const std::string&, const VideoDeviceMode&,
                                                         const VideoLimits&) const override {
        return Error{"no cameras here"};
    }
    Result<Sound> decodeSound(const std::filesystem::path& file, const SoundLimits&) const override {
        // Logged before the check for failure, so a failed decode counts too.
        decoded.push_back(file.string());
        if (file.filename() == "missing.opus")
            return Error{"cannot read " + file.string() + ": it is not a file"};
        return Sound{std::vector<float>(10, 0.5f)};
    }
    Result<Sound> decodeSoundBytes(std::span<const std::uint8_t> bytes, const std::string& name,
                                   const SoundLimits&) const override {
        decoded.push_back(name);
        // One sample for each byte, so the length of the sound proves which bytes it was made
        // from.
        return Sound{std::vector<float>(bytes.size(), 0.25f)};
    }
    Result<std::unique_ptr<MediaWriter>> createFile(const std::filesystem::path&,
                                                    const MediaTracks&) const override {
        return Error{"no writing here"};
    }
};

TEST(SoundBankTest, ClipsAreDecodedOnceWhileHeardAndAgainAfterAnIdleSpell) {
    CountingCodecs codecs;
    std::vector<std::string> complaints;
    SoundBank bank(codecs, "/sounds", [&](const std::string& why) { complaints.push_back(why); });
    const AudioClip narration{"audio/luna_es", 1}, tune{"audio/navidad", 1};
    // The narration is asked for in all ten rounds and the tune only in the first, so the tune
    // alone goes idle long enough to be dropped.
    for (int round = 0; round < 10; ++round) {
        ASSERT_NE(bank.soundOf(narration), nullptr);
        if (round == 0) {
            ASSERT_NE(bank.soundOf(tune), nullptr);
        }
        bank.endRound(3);
    }
    // Two decodes after ten rounds: the narration was never decoded again while in use.
    EXPECT_EQ(codecs.decoded,
              (std::vector<std::string>{"/sounds/audio/luna_es.opus", "/sounds/audio/navidad.opus"}));
    bank.soundOf(tune);  // let go after three idle rounds: decoded again
    EXPECT_EQ(codecs.decoded.size(), 3u);
    EXPECT_TRUE(complaints.empty());
}

TEST(SoundBankTest, AClipWithoutASoundIsSaidOnceAndIsSilence) {
    CountingCodecs codecs;
    std::vector<std::string> complaints;
    SoundBank bank(codecs, "/sounds", [&](const std::string& why) { complaints.push_back(why); });
    // Asking again in every round shows that a failure is remembered: five rounds still give one
    // decode and one complaint per clip.
    for (int round = 0; round < 5; ++round) {
        EXPECT_EQ(bank.soundOf(AudioClip{"audio/missing", 1}), nullptr);
        EXPECT_EQ(bank.soundOf(AudioClip{"../../etc/passwd", 1}), nullptr);
        EXPECT_EQ(bank.soundOf(AudioClip{"/etc/passwd", 1}), nullptr);
        bank.endRound(2);
    }
    // Only the missing clip gets as far as the codec. The relative path that climbs out and the
    // absolute one are refused before any decode.
    EXPECT_EQ(codecs.decoded, std::vector<std::string>{"/sounds/audio/missing.opus"});
    ASSERT_EQ(complaints.size(), 3u);
    // Complaints come in the order of the first round, so index 1 belongs to the climbing path.
    EXPECT_NE(complaints[1].find("leaves the sounds' folder"), std::string::npos);
}

TEST(SoundBankTest, AClipABundleCarriesIsDecodedFromItsBytesNotTheFolder) {
    CountingCodecs codecs;
    SoundBank bank(codecs, "/sounds", [](const std::string&) {});
    // The name would also make a valid path under /sounds, so the seven bytes must take precedence
    // over it.
    const AudioClip carried{
        "audio/magdalena_sello", 3,
        std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>(7, 1))};
    const Sound* sound = bank.soundOf(carried);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->samples.size(), 7u);
    ASSERT_EQ(codecs.decoded.size(), 1u);
    // For carried bytes the codec is handed a label that mentions the bundle, and that label is
    // what the log holds.
    EXPECT_NE(codecs.decoded[0].find("bundle"), std::string::npos) << codecs.decoded[0];
}

}  // namespace
}  // namespace runtime
