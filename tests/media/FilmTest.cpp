/*
 * Checks films at two levels: FfmpegVideoReader on its own, reading each declared film from its
 * first frame to its end, and FilmFrames, which picks the picture a VideoPlayer shows from that
 * player's time. For the second, the test decodes the film itself and uses those pictures as the
 * expected answers, so both paths must agree byte for byte. Time moves in the steps the test
 * passes to world.frame, so nothing waits on a clock.
 */
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/core/VideoPlayer.h"
#include "platform/core/World.h"
#include "platform/media/FilmFrames.h"
#include "platform/media/ffmpeg/FfmpegCodecs.h"
#include "platform/media/ffmpeg/FfmpegVideoReader.h"
#include "tests/media/SceneClips.h"
#include "tests/support/ResultOf.h"

namespace runtime {
namespace {

const std::filesystem::path kAssets = std::filesystem::path(TARVENA_SOURCE_DIR) / "assets";

// Averages over every byte, alpha included: two opaque pictures 40 apart in each colour give 30,
// not 40. The loop runs over a, so b must be at least as large, and a must not be empty.
double difference(const Picture& a, const Picture& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    return sum / a.rgba.size();
}

// Every film a scene names is in assets/, as long as the scene says, and moves.
TEST(FilmTest, EveryDeclaredFilmIsAsLongAsItsSceneSaysAndMoves) {
    const auto films = declaredClips("video");
    ASSERT_GE(films.size(), 5u);
    for (const auto& film : films) {
        SCOPED_TRACE(film.name + " in " + film.declaredIn);
        auto reader = valueOf(FfmpegVideoReader::openFile(kAssets / (film.name + ".mp4"), VideoLimits{}));
        ASSERT_GT(reader->framesPerSecond(), 0);
        // Half a frame of tolerance lets exactly one frame count through: a 6 s film at 10 frames
        // a second needs 60, since 59 is 0.1 s short and only 0.05 s is allowed.
        EXPECT_NEAR(reader->frameCount() / reader->framesPerSecond(), film.length,
                    0.5 / reader->framesPerSecond());
        std::vector<Picture> seen;
        for (std::int64_t i = 0; i < reader->frameCount(); ++i) {
            auto next = valueOf(reader->next());
            ASSERT_TRUE(next);
            // Every frame is decoded but only the first and the middle one are kept, so memory
            // stays at two pictures. The film needs at least two frames, or both conditions meet
            // on frame 0 and seen[1] does not exist.
            if (i == 0 || i == reader->frameCount() / 2) seen.push_back(std::move(*next));
        }
        // The end is an empty value and not an error, and it must come right after frameCount()
        // frames.
        EXPECT_FALSE(valueOf(reader->next()).has_value());
        EXPECT_GT(difference(seen[0], seen[1]), 10);
    }
}

// A screen shows the frame of its player's time: forward as it plays, from the start again when
// it starts over, nothing when stopped; a missing film is said once and leaves the screen dark.
TEST(FilmTest, APlayersFrameFollowsItsTime) {
    World world;
    auto& player = *world.createObject("Pantalla")->addComponent<VideoPlayer>();
    player.clip = std::make_shared<VideoClip>(VideoClip{"video/calendario", 6.0});
    std::vector<std::string> complaints;
    FfmpegCodecs codecs;
    FilmFrames frames(codecs, kAssets, [&](const std::string& why) { complaints.push_back(why); });
    EXPECT_EQ(frames.frame(player), nullptr);

    auto reader = valueOf(FfmpegVideoReader::openFile(kAssets / "video/calendario.mp4", VideoLimits{}));
    std::vector<Picture> film;
    while (auto next = valueOf(reader->next())) film.push_back(std::move(*next));
    const double fps = reader->framesPerSecond();

    player.play();
    for (double at : {0.5, 3.0, 5.9}) {
        // Steps by what is left to the target plus a millisecond: from 0.501 s, the target 3.0
        // gives a step of 2.5. Without the millisecond the time could sit on a frame's border,
        // where rounding decides which frame the truncated index names.
        world.frame(at - world.time().realtimeSinceStartup() + 1.0 / 1000);
        auto shown = frames.frame(player);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->rgba, film[static_cast<std::size_t>(player.time() * fps)].rgba) << "at " << at;
    }
    player.stop();
    EXPECT_EQ(frames.frame(player), nullptr);
    player.play();
    // The last picture shown was near 5.9 s, so this one lies far behind it and FilmFrames has to
    // go back in the film, not just read on.
    world.frame(0.2);
    auto again = frames.frame(player);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->rgba, film[static_cast<std::size_t>(player.time() * fps)].rgba);

    auto& lost = *world.createObject("Otra")->addComponent<VideoPlayer>();
    lost.clip = std::make_shared<VideoClip>(VideoClip{"video/ninguna", 6.0});
    lost.play();
    world.frame(0.1);
    EXPECT_EQ(frames.frame(lost), nullptr);
    // Asked a second time so that the count of complaints below proves the missing film is
    // reported once.
    EXPECT_EQ(frames.frame(lost), nullptr);
    auto& escaping = *world.createObject("Fuera")->addComponent<VideoPlayer>();
    escaping.clip = std::make_shared<VideoClip>(VideoClip{"../../etc/passwd", 6.0});
    escaping.play();
    EXPECT_EQ(frames.frame(escaping), nullptr);
    ASSERT_EQ(complaints.size(), 2u);
    EXPECT_NE(complaints[1].find("leaves the films' folder"), std::string::npos);
}

}  // namespace
}  // namespace runtime
