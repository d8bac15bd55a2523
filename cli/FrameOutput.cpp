/*
 * Turns a run into numbered PNG pictures. Opening proves that the folder can be written to, so a
 * bad folder is reported there and not at the first picture. After that, each finished frame is
 * either skipped or drawn and saved; the screen is held by reference and must outlive the object.
 */
#include "cli/FrameOutput.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "cli/ScenarioParser.h"
#include "cli/ScreenPictures.h"
#include "platform/image/PngFileWriter.h"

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
    // The stream's scope has ended, so the probe is closed before it goes.
    std::filesystem::remove(probe, ec);
    return {};
}

}  // namespace

runtime::Result<std::unique_ptr<FrameOutput>> FrameOutput::open(const std::filesystem::path& folder,
                                                                int every, ScreenPictures& screen) {
    if (auto checked = checkFolder(folder); !checked) return checked.error();
    return std::unique_ptr<FrameOutput>(new FrameOutput(folder, every, screen));
}

runtime::Result<void> FrameOutput::frameDone(runtime::World& world) {
    // With every_ 3, frame counts 1, 4 and 7 are written, as 000000, 000001 and 000002. every_
    // must be at least 1, since it divides here.
    if ((world.time().frameCount() - 1) % static_cast<std::uint64_t>(every_) != 0) return {};
    auto picture = screen_.current(world);
    if (!picture) return picture.error();
    const auto file = folder_ / fmt::format("{:06}.png", written_++);
    return runtime::writePngFile(file, **picture, runtime::PngEffort::Fastest);
}

}  // namespace tarvena
