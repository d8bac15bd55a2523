#pragma once
#include <gtest/gtest.h>
#include <spng.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppClasses.h"
#include "app/ScreenShotHandler.h"
#include "platform/core/Camera.h"
#include "platform/core/World.h"
#include "platform/image/PictureDecoder.h"

namespace tarvena::testing {

// What a PNG file says of itself, read with libspng, and its pixels.
struct PngFile {
    spng_ihdr header{};
    runtime::Picture picture;
};

inline std::optional<PngFile> readPng(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    PngFile png;
    spng_ctx* ctx = spng_ctx_new(0);
    const bool read =
        spng_set_png_buffer(ctx, bytes.data(), bytes.size()) == 0 && spng_get_ihdr(ctx, &png.header) == 0;
    spng_ctx_free(ctx);
    if (!read) return std::nullopt;
    auto decoded = runtime::PictureDecoder::decodePng(bytes, {.maxSide = 16384});
    if (!decoded) return std::nullopt;
    png.picture = std::move(*decoded);
    return png;
}

// The AR camera with its screenshot handler in a world of its own, the application data
// folder given by the test.
class ScreenshotWorld {
public:
    explicit ScreenshotWorld(const std::filesystem::path& applicationData) {
        registerAppClasses(world_.classes());
        world_.paths().applicationData = applicationData;
        world_.log().setKeepLines(true);
        world_.trace().addSink([this](const runtime::TraceEvent& e) { events.push_back(e); });
        auto* o = world_.createObject("ARCamera");
        camera = o->addComponent<runtime::Camera>();
        camera->showsDeviceCamera = true;
        handler = o->addComponent<ScreenShotHandler>();
        world_.frame(1.0 / 60);
    }

    runtime::World& world() { return world_; }
    std::filesystem::path file() { return ScreenShotHandler::file(world_); }
    // Presses the screenshot button and lets the camera render once.
    void foto() {
        handler->Foto();
        world_.frame(1.0 / 60);
    }
    bool logged(const std::string& part) {
        for (auto& l : world_.log().lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // The camera is back on the screen and nothing is left lent out.
    void expectCameraOnScreen() {
        EXPECT_FALSE(camera->targetTexture) << "the camera still renders off screen";
        EXPECT_EQ(world_.renderTargets().lent(), 0u) << "the temporary target was not given back";
        EXPECT_FALSE(handler->takeScreenshotOnNextFrame);
    }

    runtime::Camera* camera = nullptr;
    ScreenShotHandler* handler = nullptr;
    std::vector<runtime::TraceEvent> events;

private:
    runtime::World world_;
};

// A picture whose every pixel differs from its neighbours, so a scaled or shifted copy shows.
inline std::shared_ptr<runtime::Picture> cameraPicture(int width, int height, std::uint8_t seed) {
    auto p = std::make_shared<runtime::Picture>();
    p->width = width;
    p->height = height;
    p->rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            auto* px = &p->rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            px[0] = static_cast<std::uint8_t>(x * 7 + seed);
            px[1] = static_cast<std::uint8_t>(y * 13 + seed);
            px[2] = static_cast<std::uint8_t>((x ^ y) + seed);
            px[3] = 0xff;
        }
    return p;
}

}  // namespace tarvena::testing
