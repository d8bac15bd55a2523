/*
 * Renders small worlds into pictures and judges them by their pixels: exact colours at chosen
 * points, or the share of an area that is no longer the grey background. Content hangs under the
 * stamp's target object, so the tests about it first call see() with a tracked status. world.frame
 * moves time on, whereas frame() takes a picture of the world as it stands, so tests that add
 * objects or play particles step the world before looking. Video frames, the canvas and painting
 * into a camera's target come in through interfaces the tests hand to world.provide.
 */
#include <gtest/gtest.h>

#include "platform/core/ParticleSystem.h"
#include "platform/core/RenderTarget.h"
#include "platform/core/VideoPlayer.h"
#include "platform/render/CanvasPainter.h"
#include "platform/render/VideoFrameSource.h"
#include "tests/render/SceneFixture.h"

namespace runtime::render {
namespace {

using FrameRendererTest = SceneFixture;

TEST_F(FrameRendererTest, AFoundStampShowsItsContentInTheMiddleAndALostOneTheBackgroundAgain) {
    Picture before = frame();
    EXPECT_EQ(shareNotGrey(before, 0, 0, kWidth, kHeight), 0.0) << "content of a stamp nobody has seen";

    see(TargetStatus::Tracked);
    Picture found = frame();
    // A 12 by 12 window holds 144 pixels, so a share above 0.95 lets at most 7 of them be grey.
    EXPECT_GT(shareNotGrey(found, kWidth / 2 - 6, kHeight / 2 - 6, kWidth / 2 + 6, kHeight / 2 + 6), 0.95);
    EXPECT_EQ(pixel(found, kWidth / 2, kHeight / 2), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(shareNotGrey(found, 0, 0, 8, 8), 0.0) << "the corners stay background";

    // Losing the pose has to empty the whole picture again, which also catches content left over
    // from the frame before.
    see(TargetStatus::NoPose);
    EXPECT_EQ(shareNotGrey(frame(), 0, 0, kWidth, kHeight), 0.0);
}

TEST_F(FrameRendererTest, ContentFollowsItsPlacementOnTheStampAndHidesWithItsRenderer) {
    see(TargetStatus::Tracked);
    content->transform().setLocalPosition({18, 0, 0});  // to the stamp's right
    Picture right = frame();
    EXPECT_GT(shareNotGrey(right, kWidth - 20, kHeight / 2 - 4, kWidth, kHeight / 2 + 4), 0.5);
    EXPECT_EQ(shareNotGrey(right, 0, 0, kWidth / 3, kHeight), 0.0);

    content->getComponent<Renderer>()->setEnabled(false);
    EXPECT_EQ(shareNotGrey(frame(), 0, 0, kWidth, kHeight), 0.0);
    // Switched on again first, so that the next empty picture can only come from the inactive
    // object and not from the renderer still being off.
    content->getComponent<Renderer>()->setEnabled(true);
    content->setActive(false);
    EXPECT_EQ(shareNotGrey(frame(), 0, 0, kWidth, kHeight), 0.0);
}

TEST_F(FrameRendererTest, TheCameraPictureCoversTheScreenCroppedNotStretched) {
    // Landscape, left half red and right half blue, its top half green as well, behind a portrait
    // screen: scaled to the screen's height, its sides cut off, the halves meeting at the middle,
    // its top at the top.
    auto picture = std::make_shared<Picture>();
    picture->width = 40;
    picture->height = 30;
    // Rows go in from the top, four bytes to a pixel: red for the left half, green for the top
    // half, blue for the right half, then full alpha. The top left quarter is therefore yellow and
    // the bottom right one plain blue, so a flipped or mirrored picture fails the corner checks.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            for (int c : {x < 20 ? 255 : 0, y < 15 ? 255 : 0, x < 20 ? 0 : 255, 255})
                picture->rgba.push_back(static_cast<std::uint8_t>(c));
    world.tracker().camera().setPicture(picture);
    Picture p = frame();
    EXPECT_EQ(pixel(p, 2, 0), (Rgba{255, 255, 0, 255}));
    EXPECT_EQ(pixel(p, 2, kHeight - 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(p, kWidth - 3, kHeight - 3), (Rgba{0, 0, 255, 255}));
    // Three pixels to either side of the middle keep clear of the seam, where filtering may mix
    // red and blue. A crop that was not centred would move the seam past one of these points.
    EXPECT_EQ(pixel(p, kWidth / 2 - 3, kHeight - 3).r, 255);
    EXPECT_EQ(pixel(p, kWidth / 2 + 3, kHeight - 3).b, 255);

    // The picture is still set, so green at this corner, yellow a moment ago, shows that the flag
    // alone decides between picture and background colour.
    camera->showsDeviceCamera = false;
    camera->backgroundColor = {0, 1, 0};
    EXPECT_EQ(pixel(frame(), 2, 2), (Rgba{0, 255, 0, 255}));
}

TEST_F(FrameRendererTest, TheNearerSurfaceHidesTheFartherAndTransparentOnesBlendOverBoth) {
    see(TargetStatus::Tracked);
    // A blue box nearer the camera than the red one, made first so that drawing order cannot
    // stand in for the depth test, and a half-transparent white one nearer still.
    auto* target = world.find("ImageTarget_Luna");
    // The glass is created before the blue box, yet has to be blended after it: drawn in creation
    // order, it would have no blue beneath it to mix with.
    auto* glass = world.createObject("Cristal", &target->transform());
    glass->addComponent<Renderer>()->mesh = box(6);
    glass->getComponent<Renderer>()->material = colour({1, 1, 1, 0.5f}, true);
    glass->transform().setLocalPosition({0, 0, -30});
    auto* nearer = world.createObject("Azul", &target->transform());
    nearer->addComponent<Renderer>()->mesh = box(10);
    nearer->getComponent<Renderer>()->material = colour({0, 0, 1, 1});
    nearer->transform().setLocalPosition({0, 0, -15});
    world.frame(1.0 / 60);
    Picture p = frame();
    // Half white over blue twice (the glass box's near and far faces): 3/4 white.
    const Rgba middle = pixel(p, kWidth / 2, kHeight / 2);
    // Red starts at 0 in the blue, becomes 127.5 under the first half-white face and about 191
    // under the second. A single face would stop near 128. Blue is 255 in both colours and stays
    // there.
    EXPECT_NEAR(middle.r, 191, 2);
    EXPECT_EQ(middle.g, middle.r);
    EXPECT_NEAR(middle.b, 255, 1);
    // Beside the blue box, the red one shows through nothing.
    EXPECT_EQ(pixel(p, kWidth / 2 + 10, kHeight / 2), (Rgba{255, 0, 0, 255}));
}

TEST_F(FrameRendererTest, ARendererTintsItsSharedMaterialAndLightShadesLitSurfaces) {
    see(TargetStatus::Tracked);
    auto* r = content->getComponent<Renderer>();
    r->tint = {0, 1, 1, 1};  // red times cyan: black
    EXPECT_EQ(pixel(frame(), kWidth / 2, kHeight / 2), (Rgba{0, 0, 0, 255}));
    // Back to a white tint, which multiplies by one, so the next picture shows the effect of light
    // alone.
    r->tint = glm::vec4(1.f);
    r->material = colour({1, 1, 1, 1}, false, false);
    const Rgba lit = pixel(frame(), kWidth / 2, kHeight / 2);
    EXPECT_LT(lit.r, 250) << "a lit face facing the camera is not as bright as its colour";
    EXPECT_GT(lit.r, 90) << "ambient light keeps it from black";
}

// Hands the same picture to whichever player asks, and null for as long as none has been set.
struct OneColourFrames : VideoFrameSource {
    std::shared_ptr<const Picture> picture;
    std::shared_ptr<const Picture> frame(const VideoPlayer&) override { return picture; }
};

TEST_F(FrameRendererTest, AVideoScreenShowsItsFrameOrIsDarkWithoutOne) {
    see(TargetStatus::Tracked);
    auto* screen = world.createObject("PantallaLuna", &world.find("ImageTarget_Luna")->transform());
    screen->addComponent<VideoPlayer>();
    auto* r = screen->addComponent<Renderer>();
    r->mesh = box(12);
    r->material = colour({1, 1, 1, 1});
    screen->transform().setLocalPosition({0, 0, -20});
    world.frame(1.0 / 60);
    const Rgba dark = pixel(frame(), kWidth / 2, kHeight / 2);
    // The white material alone would sum to 765, the red box behind to 255 and the grey background
    // to 384. A sum below 60 therefore means the screen itself was drawn, and drawn dark.
    EXPECT_LT(dark.r + dark.g + dark.b, 60);

    auto source = std::make_shared<OneColourFrames>();
    auto green = std::make_shared<Picture>();
    // All four texels are alike, so filtering cannot alter the colour and the check below can be
    // exact.
    green->width = green->height = 2;
    green->rgba = {0, 200, 0, 255, 0, 200, 0, 255, 0, 200, 0, 255, 0, 200, 0, 255};
    source->picture = green;
    world.provide<VideoFrameSource>(source);
    EXPECT_EQ(pixel(frame(), kWidth / 2, kHeight / 2), (Rgba{0, 200, 0, 255}));
}

TEST_F(FrameRendererTest, AParticleSystemIsDrawnWhileItsParticlesLiveInItsSizeAndColour) {
    see(TargetStatus::Tracked);
    // The red box is hidden so that whatever differs from grey comes from the particles.
    content->getComponent<Renderer>()->setEnabled(false);
    auto* tornado = world.createObject("Tornado", &world.find("ImageTarget_Luna")->transform());
    auto* system = tornado->addComponent<ParticleSystem>();
    system->lifetime = 1;
    system->startColor = {0, 1, 0, 1};
    system->radius = 6;
    system->rise = 20;
    auto green = [](const Picture& p) {
        int n = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const Rgba c = pixel(p, x, y);
                // Grey has equal channels and never counts. The margin of 8 leaves out faint
                // tints, so nearly faded particles are not counted either.
                if (c.g > c.r + 8 && c.g > c.b + 8) ++n;
            }
        return static_cast<double>(n) / (p.width * p.height);
    };
    // Time passes before play() is called, and must not bring out any particles by itself.
    world.frame(1.0 / 60);
    EXPECT_EQ(shareNotGrey(frame(), 0, 0, kWidth, kHeight), 0.0);
    system->play();
    world.frame(0.3);
    std::vector<double> covered;
    for (float size : {1.f, 4.f}) {
        system->startSize = size;
        const Picture p = frame();
        EXPECT_GT(green(p), 0.001) << size;
        // Green over the grey only ever takes red and blue away (a white particle would add them).
        int whiter = 0;
        // The background is 128 in each channel; 129 allows one step of rounding.
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) whiter += pixel(p, x, y).r > 129 || pixel(p, x, y).b > 129;
        EXPECT_EQ(whiter, 0) << "drawn in its own colour";
        covered.push_back(green(p));
    }
    // Four times the size is up to sixteen times the area. Asking only for three times leaves room
    // for particles that overlap.
    EXPECT_GT(covered[1], covered[0] * 3) << "a particle's size is the system's";
    // Stopped, the particles in the air climb on and fade while no new ones appear, then are gone.
    system->stop();
    // The oldest particles are now at most 0.8 old against a lifetime of 1, so some must still
    // show. The size is still 4 from the loop's last turn, which makes covered[1] the fair
    // comparison.
    world.frame(0.5);
    const double fewer = green(frame());
    EXPECT_GT(fewer, 0.0);
    EXPECT_LT(fewer, covered[1] * 0.75);
    // Even a particle born just before stop() is now 1.1 old, past its lifetime of 1, so the
    // picture must be entirely grey.
    world.frame(0.6);
    EXPECT_EQ(shareNotGrey(frame(), 0, 0, kWidth, kHeight), 0.0);
}

// Fills the top 80 rows across the full width. It assigns the vertices and indices rather than
// appending, so its command can count from 0, but anything already in the list would be lost.
struct GreenBar : CanvasPainter {
    void paint(World&, int width, int, DrawList2D& into) override {
        const auto w = static_cast<float>(width);
        into.vertices = {{0, 0, 0, 0, 0xff00ff00u},
                         {w, 0, 0, 0, 0xff00ff00u},
                         {w, 80, 0, 0, 0xff00ff00u},
                         {0, 80, 0, 0, 0xff00ff00u}};
        into.indices = {0, 1, 2, 0, 2, 3};
        into.commands.push_back({nullptr, 0, {}, 0, 6});
    }
};

TEST_F(FrameRendererTest, TheCanvasIsDrawnOverTheSceneAndAScreenshotHoldsTheCameraAlone) {
    see(TargetStatus::Tracked);
    // Taken before the canvas painter is provided, as the bar would otherwise be in the reference
    // too.
    const Picture bare = frame();
    world.provide<CanvasPainter>(std::make_shared<GreenBar>());
    Picture p = frame();
    EXPECT_EQ(pixel(p, kWidth / 2, kHeight / 2 - 10), (Rgba{0, 255, 0, 255}));  // over the box
    EXPECT_EQ(pixel(p, kWidth / 2, kHeight - 10), (Rgba{128, 128, 128, 255}));

    // Drawn into a camera's target as the world's painter: what the camera sees, without the
    // screen's overlays.
    std::shared_ptr<FrameRenderer> painter = std::move(renderer);
    // The move above leaves the fixture's renderer null, so the rest of the test must do without
    // it and let world.frame paint the camera's target.
    world.provide<CameraPainter>(painter);
    // The target has the same size as the bare picture, so the two buffers can be compared byte
    // for byte.
    camera->targetTexture = world.renderTargets().getTemporary(kWidth, kHeight, 16);
    world.frame(1.0 / 60);
    EXPECT_EQ(camera->targetTexture->colour.rgba, bare.rgba);
}

TEST_F(FrameRendererTest, TheSameWorldGivesTheSamePixels) {
    see(TargetStatus::Tracked);
    auto* tornado = world.createObject("Tornado", &world.find("ImageTarget_Luna")->transform());
    tornado->addComponent<ParticleSystem>()->play();
    world.frame(1.0 / 60);
    // The world is not stepped between the two pictures, so the particles have the same age in
    // both and must land on the same pixels.
    const Picture a = frame(360, 640);
    const Picture b = frame(360, 640);
    EXPECT_EQ(a.rgba, b.rgba);
}

}  // namespace
}  // namespace runtime::render
