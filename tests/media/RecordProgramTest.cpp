// The run as a film: one video and one sound stream beside an unchanged trace, a frame for every
// frame of the run, the narration heard when the trace says it plays, the same file every time.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/media/ffmpeg/FfmpegSoundDecoder.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/support/ResultOf.h"

namespace runtime {
namespace {

const std::string kTour = std::string(TARVENA_SOURCE_DIR) + "/scenarios/tour.scn";

// Gives one line per stream, as codec name, stream type and frame count. The path is put between
// single quotes for the shell, so it must not contain one.
std::string probe(const std::filesystem::path& film) {
    const std::string command =
        "ffprobe -v error -show_entries stream=codec_type,codec_name,nb_frames -of csv=p=0 '" +
        film.string() + "'";
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    return out;
}

// Takes seconds and returns the largest absolute sample between them. The end is clamped to the
// sound's length, so a stretch past it gives 0 and would pass for silence; the check of the length
// has to come first.
float peak(const Sound& s, double from, double to) {
    float most = 0;
    const auto end = std::min(s.samples.size(), static_cast<std::size_t>(to * Sound::kSampleRate));
    for (auto i = static_cast<std::size_t>(from * Sound::kSampleRate); i < end; ++i)
        most = std::max(most, std::fabs(s.samples[i]));
    return most;
}

class RecordProgram : public ::testing::Test {
protected:
    TemporaryFolder scratch;
    // Each data name is a folder of its own under scratch, so runs given different names share no
    // state, and only the extra arguments set them apart.
    e2e::Run play(const std::string& data, const std::string& extra) {
        return e2e::runProgram("play " + kTour + " --offline --until 12 --data " +
                               (scratch.path() / data).string() + " " + extra);
    }
};

TEST_F(RecordProgram, TheToursPalaceIsFilmedWithItsNarration) {
    const auto plain = play("d0", "");
    const auto film = scratch.path() / "tour.mp4";
    const auto recorded = play("d1", "--size 90x160 --record " + film.string());
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    // Recording must not alter the trace: the run with a film prints exactly what the run without
    // one does.
    EXPECT_EQ(recorded.out, plain.out);
    // The palace's narration plays from 5 s to its pause at 10 s.
    ASSERT_NE(plain.out.find("5.000 audio AudioPalacioENG play audio/palacio_en"), std::string::npos)
        << plain.out;
    ASSERT_NE(plain.out.find("10.000 audio AudioPalacioENG pause"), std::string::npos) << plain.out;

    // 12 s at the tour's 30 frames a second.
    EXPECT_EQ(probe(film), "h264,video,360\naac,audio,564\n");
    const auto sound = valueOf(FfmpegSoundDecoder::decode(film, SoundLimits{}));
    EXPECT_NEAR(sound.seconds(), 12, 0.05);
    // The quiet stretches keep clear of 5 s and 10 s, because a lossy codec can smear sound
    // slightly past the point where it starts or stops.
    EXPECT_LT(peak(sound, 0, 4.95), 0.01f) << "silent before the narration";
    EXPECT_GT(peak(sound, 5.5, 6.5), 0.2f) << "loud while it plays";
    EXPECT_GT(peak(sound, 8.5, 9.5), 0.2f);
    EXPECT_LT(peak(sound, 10.1, 12), 0.01f) << "silent once paused";

    const auto again = scratch.path() / "again.mp4";
    ASSERT_EQ(play("d2", "--size 90x160 --record " + again.string()).status, 0);
    // Compared byte for byte although the file name and data folder differ, so neither these nor
    // the time of writing may find its way into the film.
    EXPECT_EQ(readBytes(again), readBytes(film)) << "the same run, the same film";
}

TEST_F(RecordProgram, AFilmItCannotWriteIsOneClearLineAndNoFile) {
    struct Case {
        std::string args;
        int status;
        std::string says;
    };
    // Each case fails for one reason of its own: the ending, a folder that does not exist, and the
    // odd width 91.
    for (const Case& c :
         {Case{"--record " + (scratch.path() / "run.avi").string(), 1, "must end in .mp4"},
          Case{"--record " + (scratch.path() / "none/run.mp4").string(), 1, "cannot write"},
          Case{"--size 91x160 --record " + (scratch.path() / "odd.mp4").string(), 1, "even"}}) {
        SCOPED_TRACE(c.args);
        const auto r = play("d", c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // The three runs share the data folder "d", which is the one entry allowed to remain.
    EXPECT_TRUE(scratch.names().size() <= 1) << "no film left behind";
}

}  // namespace
}  // namespace runtime
