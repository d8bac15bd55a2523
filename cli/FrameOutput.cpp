#include "cli/FrameOutput.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "cli/ScenarioParser.h"
#include "platform/image/PngFileWriter.h"
#include "platform/render/FrameRenderer.h"

namespace tarvena {

namespace {

runtime::Result<void> checkFolder(const std::filesystem::path& folder) {
    const std::string shown = shownInError(folder.string());
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder))
        return runtime::Error{
            fmt::format("cannot write frames to {}: {}", shown, ec ? ec.message() : "it is not a folder")};
    const auto probe = folder / ".tarvena-write-check";
    {
        std::ofstream out(probe);
        if (!out)
            return runtime::Error{fmt::format("cannot write frames to {}: {}", shown, std::strerror(errno))};
    }
    std::filesystem::remove(probe, ec);
    return {};
}

}  // namespace

runtime::Result<std::unique_ptr<FrameOutput>> FrameOutput::open(const FrameOptions& options,
                                                                runtime::World& world) {
    if (auto checked = checkFolder(options.folder); !checked) return checked.error();
    auto renderer = runtime::render::FrameRenderer::create({options.cameraFov, options.scriptedTargets});
    if (!renderer) return runtime::Error{"cannot draw frames: " + renderer.error().message};
    std::shared_ptr<runtime::render::FrameRenderer> shared = std::move(*renderer);
    world.provide<runtime::CameraPainter>(shared);
    return std::unique_ptr<FrameOutput>(new FrameOutput(options, std::move(shared)));
}

FrameOutput::FrameOutput(FrameOptions options, std::shared_ptr<runtime::render::FrameRenderer> renderer)
    : options_(std::move(options)), renderer_(std::move(renderer)) {}

FrameOutput::~FrameOutput() = default;

runtime::Result<void> FrameOutput::frameDone(runtime::World& world) {
    if ((world.time().frameCount() - 1) % static_cast<std::uint64_t>(options_.every) != 0) return {};
    const bool landscape = world.device().orientation().rfind("landscape", 0) == 0;
    const int width = landscape ? options_.height : options_.width;
    const int height = landscape ? options_.width : options_.height;
    if (auto drawn = renderer_->render(world, width, height, picture_); !drawn) return drawn.error();
    const auto file = options_.folder / fmt::format("{:06}.png", written_++);
    return runtime::writePngFile(file, picture_, runtime::PngEffort::Fastest);
}

}  // namespace tarvena
