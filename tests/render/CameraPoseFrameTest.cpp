// Content placed where the tracker sees a stamp in a camera picture lands on the stamp in the
// rendered frame, whatever the screen's size and crop.
#include <gtest/gtest.h>

#include "platform/vision/StampTracker.h"
#include "tests/render/SceneFixture.h"
#include "tests/vision/StampDesigns.h"

namespace runtime::render {
namespace {

// The moon stamp's printed face (40 x 30 in the dataset's units) as a flat plate on its target:
// x to the right and y up the design, in the stamp's plane.
std::shared_ptr<const Mesh> plate() {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{-20, -15, 0}, {20, -15, 0}, {20, 15, 0}, {-20, 15, 0}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

bool magenta(const Rgba& c) {
    return c.r > 240 && c.g < 15 && c.b > 240;
}

// Whether p lies inside the quad grown by `margin` pixels (corners clockwise on screen).
bool inside(const std::array<glm::vec2, 4>& quad, glm::vec2 p, float margin) {
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 a = quad[static_cast<std::size_t>(i)],
                        b = quad[static_cast<std::size_t>((i + 1) % 4)];
        const glm::vec2 edge = b - a;
        const float cross = edge.x * (p.y - a.y) - edge.y * (p.x - a.x);
        if (cross < -margin * glm::length(edge)) return false;
    }
    return true;
}

TEST(CameraPoseFrame, ContentOnAStampSeenAtAKnownHomographyCoversItsQuadAndNothingFarFromIt) {
    const int luna = targetIndex("Luna");
    const SyntheticFrame shot = designCamera().render({{.design = luna,
                                                        .size = 0.45,
                                                        .tiltDegrees = 25,
                                                        .tiltAxisDegrees = 30,
                                                        .rollDegrees = 12,
                                                        .centre = {0.33, 0.38}}},
                                                      {}, 5);
    StampTracker tracker(packagedDataset());
    const auto readings = tracker.process(shot.picture);
    const StampReading& reading = readings[static_cast<std::size_t>(luna)];
    ASSERT_TRUE(reading.pose) << "the tracker did not place the stamp";

    World world;
    registerEngineClasses(world.classes());
    auto* eye = world.createObject("ARCamera");
    eye->addComponent<Camera>()->showsDeviceCamera = true;
    eye->transform().setPosition({3, 1, -2});  // the viewpoint need not be the origin
    auto* target = world.createObject("ImageTarget_Luna");
    target->addComponent<ImageTarget>()->targetName = "Luna";
    auto* face = world.createObject("Cara", &target->transform());
    auto* r = face->addComponent<Renderer>();
    r->mesh = plate();
    r->material = colour({1, 0, 1, 1});
    world.frame(1.0 / 60);
    world.tracker().report("Luna", reading.status, reading.info);
    world.tracker().place("Luna", reading.pose->position, reading.pose->rotation, &eye->transform());
    world.tracker().camera().setPicture(std::make_shared<Picture>(shot.picture));
    world.frame(1.0 / 60);

    auto made = FrameRenderer::create({.horizontalFovDegrees = 60, .scriptedTargets = false});
    ASSERT_TRUE(made) << made.error().message;
    // The picture's own size, then a portrait screen that crops its sides.
    for (auto [width, height] : {std::pair{640, 480}, std::pair{360, 640}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Picture p;
        ASSERT_TRUE((*made)->render(world, width, height, p));
        const float scale = std::max(width / 640.f, height / 480.f);
        const glm::vec2 offset((width - 640 * scale) / 2, (height - 480 * scale) / 2);
        std::array<glm::vec2, 4> quad;
        glm::vec2 centre(0.f);
        for (std::size_t i = 0; i < 4; ++i) {
            quad[i] = glm::vec2(shot.corners[0][i].x, shot.corners[0][i].y) * scale + offset;
            centre += quad[i] / 4.f;
        }
        EXPECT_TRUE(magenta(pixel(p, static_cast<int>(centre.x), static_cast<int>(centre.y))));
        for (const glm::vec2& corner : quad) {
            const glm::vec2 near = centre + (corner - centre) * 0.85f;
            if (near.x < 0 || near.y < 0 || near.x >= width || near.y >= height) continue;  // cropped off
            EXPECT_TRUE(magenta(pixel(p, static_cast<int>(near.x), static_cast<int>(near.y))))
                << "towards corner " << corner.x << "," << corner.y;
        }
        int drawn = 0, outside = 0, farCorner = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (!magenta(pixel(p, x, y))) continue;
                ++drawn;
                if (!inside(quad, {x + 0.5f, y + 0.5f}, 3)) ++outside;
                if (x > width * 3 / 4 && y > height * 3 / 4) ++farCorner;
            }
        EXPECT_GT(drawn, 1000);
        EXPECT_LT(outside, drawn / 50) << "drawn beside the stamp";
        EXPECT_EQ(farCorner, 0);
        // The camera's picture is the background: its pixels there, not the grey of no picture.
        EXPECT_LT(shareNotGrey(p, width - 20, height - 20, width, height), 1.0 + 1e-9);
        EXPECT_GT(shareNotGrey(p, width - 20, height - 20, width, height), 0.5);
    }
}

}  // namespace
}  // namespace runtime::render
