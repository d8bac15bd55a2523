#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/media/SoundMixer.h"

namespace runtime {
namespace {

constexpr std::size_t kRate = Sound::kSampleRate;

// Clips whose every sample is its own level, so a mix shows which clips it holds and how loud:
// "tone" is 0.25 for a second, "beep" 0.5 for a tenth of a second.
class SoundMixerTest : public ::testing::Test {
protected:
    SoundMixerTest() {
        tone_.samples.assign(kRate, 0.25f);
        beep_.samples.assign(kRate / 10, 0.5f);
        // A ramp shows where in the clip a stretch was taken.
        ramp_.samples.resize(kRate);
        for (std::size_t i = 0; i < kRate; ++i) ramp_.samples[i] = static_cast<float>(i) / kRate;
    }

    AudioSource& source(const char* name, std::shared_ptr<const AudioClip> clip) {
        auto& s = *world_.createObject(name)->addComponent<AudioSource>();
        s.clip = std::move(clip);
        return s;
    }
    // The samples of the last `seconds` after the world moved on by them.
    std::vector<float> heard(double seconds) {
        world_.frame(seconds);
        std::vector<float> out;
        mixer_.mix(world_, static_cast<std::size_t>(std::lround(seconds * kRate)), out);
        return out;
    }

    Sound tone_, beep_, ramp_;
    std::shared_ptr<const AudioClip> toneClip_ = std::make_shared<AudioClip>(AudioClip{"tone", 1.0});
    std::shared_ptr<const AudioClip> beepClip_ = std::make_shared<AudioClip>(AudioClip{"beep", 0.1});
    std::shared_ptr<const AudioClip> rampClip_ = std::make_shared<AudioClip>(AudioClip{"ramp", 1.0});
    std::shared_ptr<const AudioClip> silentClip_ = std::make_shared<AudioClip>(AudioClip{"silent", 1.0});
    World world_;
    SoundMixer mixer_{[this](const AudioClip& c) -> const Sound* {
        if (c.name == "tone") return &tone_;
        if (c.name == "beep") return &beep_;
        if (c.name == "ramp") return &ramp_;
        return nullptr;
    }};
};

TEST_F(SoundMixerTest, PlayingSourcesAddUpWithTheirVolumesAndStopAtTheirEnd) {
    world_.frame(0.5);
    auto& a = source("A", toneClip_);
    auto& b = source("B", toneClip_);
    b.volume = 0.5f;
    source("Quiet", toneClip_);  // never played
    a.play();
    b.play();
    auto out = heard(0.5);
    EXPECT_FLOAT_EQ(out.front(), 0.375f);
    EXPECT_FLOAT_EQ(out.back(), 0.375f);
    // The clip ends a second after it started: the stretch holds its last half, then silence.
    out = heard(0.75);
    EXPECT_FLOAT_EQ(out[kRate / 4], 0.375f);
    EXPECT_FLOAT_EQ(out[kRate / 2 + 10], 0.0f);
}

TEST_F(SoundMixerTest, PauseSilencesAndResumeGoesOnWhereItWas) {
    auto& s = source("Narracion", rampClip_);
    s.play();
    heard(0.25);
    s.pause();
    EXPECT_EQ(heard(0.5), std::vector<float>(kRate / 2, 0.0f));
    s.play();
    const auto out = heard(0.25);
    EXPECT_NEAR(out.front(), 0.25, 1e-3);
    EXPECT_NEAR(out.back(), 0.5, 1e-3);
    s.stop();
    EXPECT_EQ(heard(0.1), std::vector<float>(kRate / 10, 0.0f));
}

TEST_F(SoundMixerTest, ALoopWrapsAround) {
    auto& s = source("Esqui", rampClip_);
    s.loop = true;
    s.play();
    heard(0.9);
    const auto out = heard(0.2);  // 0.9 s to 1.1 s into the clip: the end, then the start again
    EXPECT_NEAR(out.front(), 0.9, 1e-3);
    EXPECT_NEAR(out.back(), 0.1, 1e-3);
}

TEST_F(SoundMixerTest, OneShotsOverlapEachOtherAndTheClipUntilStop) {
    auto& s = source("Premio", toneClip_);
    s.play();
    s.playOneShot(beepClip_);
    heard(0.05);
    s.playOneShot(beepClip_);
    auto out = heard(0.04);
    EXPECT_FLOAT_EQ(out.back(), 1.0f) << "the clip and two beeps";
    out = heard(0.04);  // the first beep ended at 0.1 s
    EXPECT_FLOAT_EQ(out.back(), 0.75f);
    s.stop();
    EXPECT_EQ(heard(0.05), std::vector<float>(kRate / 20, 0.0f));
}

TEST_F(SoundMixerTest, ClipsWithoutSoundAreSilenceAndLoudSumsAreHeldInRange) {
    source("Missing", silentClip_).play();
    EXPECT_EQ(heard(0.1), std::vector<float>(kRate / 10, 0.0f));
    for (const char* name : {"A", "B", "C", "D", "E"}) source(name, beepClip_).play();
    const auto out = heard(0.05);
    EXPECT_FLOAT_EQ(out.back(), 1.0f);
}

TEST_F(SoundMixerTest, TheSameRunMixesTheSameSamples) {
    auto run = [this] {
        World world;
        SoundMixer mixer([this](const AudioClip&) { return &ramp_; });
        auto& s = *world.createObject("Navidad")->addComponent<AudioSource>();
        s.clip = rampClip_;
        s.loop = true;
        std::vector<float> all, out;
        for (int frame = 0; frame < 90; ++frame) {
            if (frame == 10) s.play();
            if (frame == 40) s.pause();
            if (frame == 50) s.play();
            world.frame(1.0 / 30);
            mixer.mix(world, kRate / 30, out);
            all.insert(all.end(), out.begin(), out.end());
        }
        return all;
    };
    const auto first = run();
    EXPECT_GT(*std::max_element(first.begin(), first.end()), 0.5f);
    EXPECT_EQ(first, run());
}

}  // namespace
}  // namespace runtime
