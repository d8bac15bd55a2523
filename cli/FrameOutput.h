#pragma once
#include <filesystem>
#include <memory>

#include "platform/core/Picture.h"
#include "platform/core/World.h"
#include "platform/files/Result.h"

namespace runtime::render {
class FrameRenderer;
}

namespace tarvena {

struct FrameOptions {
    std::filesystem::path folder;    // numbered PNG frames: 000000.png, 000001.png, ...
    int every = 1;                   // one frame written of every `every`
    int width = 720, height = 1280;  // the screen held upright; a landscape scene swaps them
    double cameraFov = 60;
    // The run's stamps come from scenario lines, not from a tracker that sees their pose.
    bool scriptedTargets = true;
};

// The run as pictures: every `every`th frame drawn and written to the folder. While it is open
// the world's cameras draw the scene too, so a screenshot holds what the screen shows.
class FrameOutput {
public:
    // Ready to write, or why not (a folder that cannot be made or written to, no GL here).
    static runtime::Result<std::unique_ptr<FrameOutput>> open(const FrameOptions& options,
                                                              runtime::World& world);
    ~FrameOutput();

    // After each frame of the world.
    runtime::Result<void> frameDone(runtime::World& world);

private:
    FrameOutput(FrameOptions options, std::shared_ptr<runtime::render::FrameRenderer> renderer);
    FrameOptions options_;
    std::shared_ptr<runtime::render::FrameRenderer> renderer_;
    runtime::Picture picture_;
    std::uint64_t written_ = 0;
};

}  // namespace tarvena
