#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Camera.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/ImageTarget.h"
#include "platform/core/Renderer.h"
#include "platform/core/World.h"
#include "platform/render/FrameRenderer.h"
#include "tests/render/PictureProbe.h"

namespace runtime::render {

// A box of that side centred on its object, made in code as a scene's model would be.
inline std::shared_ptr<const Mesh> box(float side) {
    auto m = std::make_shared<Mesh>();
    m->name = "box";
    const float h = side / 2;
    for (int i = 0; i < 8; ++i) m->vertices.push_back({i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h});
    m->triangles = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                    2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    return m;
}

inline std::shared_ptr<const Material> colour(glm::vec4 c, bool transparent = false, bool unlit = true) {
    auto m = std::make_shared<Material>();
    m->colour = c;
    m->transparent = transparent;
    m->unlit = unlit;
    return m;
}

// The AR camera at the origin and the moon stamp's target with one box of content on it, drawn
// by a renderer of the test's own.
class SceneFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 72, kHeight = 128;

    void SetUp() override {
        registerEngineClasses(world.classes());
        auto* eye = world.createObject("ARCamera");
        camera = eye->addComponent<Camera>();
        camera->showsDeviceCamera = true;
        auto* target = world.createObject("ImageTarget_Luna");
        target->addComponent<ImageTarget>()->targetName = "Luna";
        // Where the scene file left it: the scripted pose places it wherever it is.
        target->transform().setPosition({300, -40, 10});
        content = world.createObject("Corazon", &target->transform());
        auto* r = content->addComponent<Renderer>();
        r->mesh = box(20);
        r->material = colour({1, 0, 0, 1});
        world.frame(1.0 / 60);
        auto made = FrameRenderer::create({});
        ASSERT_TRUE(made) << made.error().message;
        renderer = std::move(*made);
    }

    Picture frame(int width = kWidth, int height = kHeight) {
        Picture p;
        auto drawn = renderer->render(world, width, height, p);
        EXPECT_TRUE(drawn) << drawn.error().message;
        return p;
    }

    void see(TargetStatus status) {
        world.tracker().report("Luna", status, StatusInfo::Normal);
        world.frame(1.0 / 60);
    }

    World world;
    Camera* camera = nullptr;
    SceneObject* content = nullptr;
    std::unique_ptr<FrameRenderer> renderer;
};

// The share of a rectangle's pixels that are not the plain grey of a frame with nothing in it.
inline double shareNotGrey(const Picture& p, int x0, int y0, int x1, int y1) {
    int differ = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all)
            if (pixel(p, x, y) != Rgba{128, 128, 128, 255}) ++differ;
    return all ? static_cast<double>(differ) / all : 0;
}

}  // namespace runtime::render
