#include <gtest/gtest.h>

#include <cmath>

#include "platform/media/ffmpeg/FfmpegMediaWriter.h"
#include "platform/media/ffmpeg/FfmpegSoundDecoder.h"
#include "tests/media/SceneClips.h"
#include "tests/support/ResultOf.h"
#include "tests/support/TemporaryFolder.h"

namespace runtime {
namespace {

float peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float most = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) most = std::max(most, std::fabs(s[i]));
    return most;
}

// Every clip a scene names is a sound in assets/audio/, exactly as long as the scene says, and
// heard: a scene that waits for a clip's end waits for the sound to end.
TEST(SoundClipTest, EveryDeclaredClipIsASoundOfTheDeclaredLength) {
    const auto clips = declaredClips("audio");
    ASSERT_GE(clips.size(), 15u);
    for (const auto& clip : clips) {
        SCOPED_TRACE(clip.name + " in " + clip.declaredIn);
        const auto file = std::filesystem::path(TARVENA_SOURCE_DIR) / "assets" / (clip.name + ".opus");
        auto sound = FfmpegSoundDecoder::decode(file, SoundLimits{});
        ASSERT_TRUE(succeeded(sound));
        EXPECT_NEAR(sound->seconds(), clip.length, 0.005);
        EXPECT_GT(peak(sound->samples, 0, sound->samples.size()), 0.3f);
    }
}

// A narration speaks from its first second on: the app starts it when its moment comes.
TEST(SoundClipTest, NarrationsSpeakAtOnceAndEndInQuiet) {
    for (const char* name : {"luna_es", "luna_en", "catedral_es", "catedral_en", "palacio_es", "palacio_en",
                             "mirtel_es", "mirtel_en"}) {
        SCOPED_TRACE(name);
        const auto file =
            std::filesystem::path(TARVENA_SOURCE_DIR) / "assets/audio" / (std::string(name) + ".opus");
        const auto sound = valueOf(FfmpegSoundDecoder::decode(file, SoundLimits{}));
        const std::size_t rate = Sound::kSampleRate, n = sound.samples.size();
        EXPECT_LT(peak(sound.samples, 0, rate / 10), 0.02f);
        EXPECT_GT(peak(sound.samples, 0, rate), 0.3f);
        EXPECT_LT(peak(sound.samples, n - rate / 4, n), 0.02f);
    }
}

TEST(SoundClipTest, WrittenSamplesComeBackAtTheirLengthAndPitch) {
    TemporaryFolder folder;
    std::vector<float> tone(Sound::kSampleRate * 3 / 2 + 123);  // not a whole number of codec frames
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * static_cast<float>(std::sin(2 * 3.14159265358979 * 440 * i / Sound::kSampleRate));
    for (const char* name : {"tone.opus", "tone.mp4"}) {
        SCOPED_TRACE(name);
        MediaTracks tracks;
        auto writer = valueOf(FfmpegMediaWriter::create(folder.path() / name, tracks));
        ASSERT_TRUE(succeeded(writer->addSamples(tone)));
        EXPECT_FALSE(std::filesystem::exists(folder.path() / name)) << "only a finished file is in place";
        ASSERT_TRUE(succeeded(writer->finish()));
        const auto back = valueOf(FfmpegSoundDecoder::decode(folder.path() / name, SoundLimits{}));
        EXPECT_NEAR(back.seconds(), tone.size() / double(Sound::kSampleRate), 0.03);
        // Counted away from the ends, where a codec's start-up and padding blur the tone.
        int crossings = 0;
        const std::size_t from = Sound::kSampleRate / 4, to = from + Sound::kSampleRate;
        for (std::size_t i = from + 1; i < to; ++i)
            crossings += (back.samples[i - 1] < 0) != (back.samples[i] < 0);
        EXPECT_NEAR(crossings, 880, 4);
    }
}

TEST(SoundClipTest, AnUnfinishedWriterLeavesNoFile) {
    TemporaryFolder folder;
    {
        auto writer = valueOf(FfmpegMediaWriter::create(folder.path() / "cut.opus", MediaTracks{}));
        ASSERT_TRUE(succeeded(writer->addSamples(std::vector<float>(48000, 0.1f))));
    }
    EXPECT_TRUE(folder.names().empty());
    EXPECT_FALSE(FfmpegMediaWriter::create(folder.path() / "clip.wav", MediaTracks{}));
}

// A sound cut short or with damaged pages plays the pages it holds intact: each page carries its
// own checksum, and no total to miss.
TEST(SoundClipTest, ACutOrDamagedSoundGivesWhatItHoldsIntact) {
    TemporaryFolder folder;
    const std::string good =
        readBytes(std::filesystem::path(TARVENA_SOURCE_DIR) / "assets/audio/luna_es.opus");
    std::string flipped = good;
    for (std::size_t i = good.size() / 2; i < good.size(); i += 5)
        flipped[i] = static_cast<char>(~flipped[i]);
    for (const auto& bytes : {good.substr(0, good.size() / 2), flipped}) {
        writeBytes(folder.path() / "cut.opus", bytes);
        const auto sound = valueOf(FfmpegSoundDecoder::decode(folder.path() / "cut.opus", SoundLimits{}));
        EXPECT_GT(sound.seconds(), 10);
        EXPECT_LT(sound.seconds(), 30);
    }
}

TEST(SoundClipTest, DamagedAndOverlongSoundsAreOneClearError) {
    TemporaryFolder folder;
    const std::string good =
        readBytes(std::filesystem::path(TARVENA_SOURCE_DIR) / "assets/audio/luna_es.opus");
    const struct {
        const char* name;
        std::string bytes;
        SoundLimits limits;
    } cases[] = {
        {"empty.opus", "", {}},
        {"noise.opus", std::string(2000, '\x33'), {}},
        {"head.opus", good.substr(0, 60), {}},
        {"long.opus", good, SoundLimits{10, 64 << 20, 10}},
        {"large.opus", good, SoundLimits{600, 1000, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder.path() / c.name;
        writeBytes(file, c.bytes);
        auto sound = FfmpegSoundDecoder::decode(file, c.limits);
        ASSERT_FALSE(sound);
        EXPECT_EQ(sound.error().message.rfind("cannot read " + file.string() + ": ", 0), 0u)
            << sound.error().message;
        // The same bytes carried in memory are refused the same way.
        const std::vector<std::uint8_t> carried(c.bytes.begin(), c.bytes.end());
        auto fromMemory = FfmpegSoundDecoder::decode(carried, "the carried sound", c.limits);
        ASSERT_FALSE(fromMemory);
        EXPECT_EQ(fromMemory.error().message.rfind("cannot read the carried sound: ", 0), 0u)
            << fromMemory.error().message;
    }
}

// A sound a bundle carries decodes from its bytes to the samples its file gives.
TEST(SoundClipTest, ASoundsBytesInMemoryDecodeAsItsFileDoes) {
    const auto file = std::filesystem::path(TARVENA_SOURCE_DIR) / "assets/audio/magdalena_sello.opus";
    const std::string bytes = readBytes(file);
    const auto fromFile = valueOf(FfmpegSoundDecoder::decode(file, SoundLimits{}));
    const auto fromMemory = valueOf(FfmpegSoundDecoder::decode(
        std::vector<std::uint8_t>(bytes.begin(), bytes.end()), "the carried sound", SoundLimits{}));
    EXPECT_GT(fromMemory.seconds(), 1);
    EXPECT_EQ(fromMemory.samples, fromFile.samples);
}

}  // namespace
}  // namespace runtime
