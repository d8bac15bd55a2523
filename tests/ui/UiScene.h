/*
 * Turns scene text into a world, a draw list and finally pixels, so a UI test can check whichever
 * stage it needs. The constructor loads the scene and creates the builder, build fills the draw
 * list for a given screen size, and paint rasterises that list over a grey background.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/ui/UiDrawListBuilder.h"
#include "tests/support/EngineRegistry.h"
#include "tests/ui/QuadRaster.h"

// A world holding one scene written in the scene format, and the UI built from it: the pictures
// the UI tests look at.
class UiScene {
public:
    explicit UiScene(const std::string& sceneJson) : registry_(engineRegistry()) {
        auto loaded =
            runtime::SceneLoader(world_, registry_, "ui.scene.json").load(nlohmann::json::parse(sceneJson));
        if (!loaded) ADD_FAILURE() << loaded.error().message;
        auto builder = runtime::ui::UiDrawListBuilder::create();
        if (!builder) ADD_FAILURE() << builder.error().message;
        builder_ = std::move(*builder);
    }
    runtime::World& world() { return world_; }
    runtime::ui::UiDrawListBuilder& builder() { return *builder_; }
    runtime::SceneObject& object(const char* name) { return *world_.find(name); }

    const runtime::render::DrawList2D& build(int width, int height) {
        // The one list is emptied and refilled by each build, so a reference returned earlier
        // shows the newest build, and it must not outlive the scene.
        list_.clear();
        builder_->paint(world_, width, height, list_);
        return list_;
    }
    runtime::Picture paint(int width, int height) {
        build(width, height);
        return QuadRaster::paint(list_, width, height, kBackground);
    }
    static constexpr std::uint32_t kBackground = 0xff808080u;

private:
    runtime::ClassRegistry registry_;
    runtime::World world_;
    std::unique_ptr<runtime::ui::UiDrawListBuilder> builder_;
    runtime::render::DrawList2D list_;
};

inline std::uint32_t pixelAt(const runtime::Picture& p, int x, int y) {
    // The point must lie inside the picture. The first byte of the pixel ends up lowest: bytes 1,
    // 2, 3, 255 give 0xff030201.
    const std::uint8_t* d = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
    return d[0] | d[1] << 8 | d[2] << 16 | static_cast<std::uint32_t>(d[3]) << 24;
}
