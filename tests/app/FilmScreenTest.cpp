// A tap on the moon's lander unfolds its screen, which shows the film where the screen stands:
// drawn as the program draws the screen (the stamp at its scripted pose, the app's models and
// films), the pixels over the middle of the screen are the middle of the film's current frame.
#include <algorithm>
#include <glm/common.hpp>
#include <glm/mat4x4.hpp>
#include <string>

#include "cli/ContactSheetCommand.h"
#include "cli/InstallPaths.h"
#include "cli/MediaScreens.h"
#include "cli/ScreenPictures.h"
#include "platform/core/Tap.h"
#include "platform/core/VideoPlayer.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/VideoFrameSource.h"
#include "tests/app/AppFixture.h"

namespace tarvena::testing {
namespace {

constexpr int kWidth = 360, kHeight = 640;
// The middle of the film cut in a grid of this many cells a side, each compared on its own, so
// that a screen showing something else of the same average colour does not pass.
constexpr int kCells = 3;
// Of the film's width and height, the share the grid covers.
constexpr float kMiddle = 0.5f;

struct Colour {
    double r = 0, g = 0, b = 0;
};

// The mean colour of a rectangle of a picture, in pixels.
Colour meanOf(const runtime::Picture& p, float x0, float y0, float x1, float y1) {
    Colour c;
    int n = 0;
    for (int y = static_cast<int>(y0); y < static_cast<int>(y1); ++y)
        for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x, ++n) {
            const std::uint8_t* at = p.rgba.data() + (static_cast<std::size_t>(y) * p.width + x) * 4;
            c.r += at[0], c.g += at[1], c.b += at[2];
        }
    if (n > 0) c.r /= n, c.g /= n, c.b /= n;
    return c;
}

class FilmScreen : public AppFixture {};

TEST_F(FilmScreen, TheMoonsScreenShowsItsFilmsFrameWhereItStands) {
    auto made = runtime::render::FrameRenderer::create(ScreenPictures::settings({kWidth, kHeight}));
    if (!made) GTEST_SKIP() << "no GL here: " << made.error().message;
    auto& renderer = **made;
    offline = true;
    AppOptions o = options();
    o.models = InstallPaths::detect().models;
    launch(std::string("01_PrincipalRA"), o);
    ASSERT_TRUE(provideFilms(world(), InstallPaths::detect().streamingAssets.parent_path()));
    report("Luna", runtime::TargetStatus::Tracked);
    // The heart has beaten and gone by then; the screen unfolds within 0.7 s of the tap.
    run(7);
    auto* lander = world().find("ApoloXI");
    ASSERT_NE(lander, nullptr);
    runtime::tap(*lander);
    run(2);
    ASSERT_TRUE(saw("video", "PantallaLuna", "play"));

    runtime::Picture drawn;
    ASSERT_TRUE(renderer.render(world(), kWidth, kHeight, drawn));
    auto* screen = world().find("PantallaLuna");
    ASSERT_NE(screen, nullptr);
    auto frame = world().service<runtime::render::VideoFrameSource>()->frame(
        *screen->getComponent<runtime::VideoPlayer>());
    ASSERT_TRUE(frame) << "the film has no frame now";

    // Where the picture drew the screen: its mesh in the world, moved with its stamp.
    const auto& seen = renderer.screenView();
    const auto placed = std::find_if(seen.placed.begin(), seen.placed.end(),
                                     [](const auto& p) { return p.target->name() == "ImageTarget_Luna"; });
    ASSERT_NE(placed, seen.placed.end()) << "the moon's content was not drawn";
    auto box = shownBox(*screen);
    ASSERT_TRUE(box);
    // A point of the film, from its top left (0 to 1 each way), where the picture drew it.
    auto drawnAt = [&](float u, float v) {
        const glm::vec3 p(glm::mix(box->lowest.x, box->highest.x, u),
                          glm::mix(box->highest.y, box->lowest.y, v), box->centre().z);
        const glm::vec4 clip = seen.projection * seen.view * placed->shown * glm::vec4(p, 1.f);
        return glm::vec2((clip.x / clip.w + 1) / 2 * kWidth, (1 - clip.y / clip.w) / 2 * kHeight);
    };
    const glm::vec2 left = drawnAt(0, 0.5f), right = drawnAt(1, 0.5f);
    ASSERT_GT(right.x - left.x, 60) << "the screen is too small to tell what it shows";
    ASSERT_TRUE(left.x > 0 && right.x < kWidth) << "the screen is not all in view";

    for (int row = 0; row < kCells; ++row)
        for (int column = 0; column < kCells; ++column) {
            SCOPED_TRACE("cell " + std::to_string(row) + "," + std::to_string(column));
            const float u0 = (1 - kMiddle) / 2 + kMiddle * column / kCells, u1 = u0 + kMiddle / kCells;
            const float v0 = (1 - kMiddle) / 2 + kMiddle * row / kCells, v1 = v0 + kMiddle / kCells;
            const glm::vec2 a = drawnAt(u0, v0), b = drawnAt(u1, v1);
            const Colour shown =
                meanOf(drawn, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
            const auto w = static_cast<float>(frame->width), h = static_cast<float>(frame->height);
            const Colour film = meanOf(*frame, u0 * w, v0 * h, u1 * w, v1 * h);
            EXPECT_NEAR(shown.r, film.r, 20);
            EXPECT_NEAR(shown.g, film.g, 20);
            EXPECT_NEAR(shown.b, film.b, 20);
        }
}

}  // namespace
}  // namespace tarvena::testing
