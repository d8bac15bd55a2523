#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/core/World.h"
#include "platform/files/Result.h"

namespace tarvena {

class ScreenPictures;

// The run as numbered PNG frames in a folder (000000.png, 000001.png, ...), one of every `every`.
class FrameOutput {
public:
    // Ready to write, or why not (a folder that cannot be made or written to).
    static runtime::Result<std::unique_ptr<FrameOutput>> open(const std::filesystem::path& folder, int every,
                                                              ScreenPictures& screen);

    // After each frame of the world.
    runtime::Result<void> frameDone(runtime::World& world);

private:
    FrameOutput(std::filesystem::path folder, int every, ScreenPictures& screen)
        : folder_(std::move(folder)), every_(every), screen_(screen) {}
    std::filesystem::path folder_;
    int every_;
    ScreenPictures& screen_;
    std::uint64_t written_ = 0;
};

}  // namespace tarvena
