#pragma once
#include <filesystem>
#include <memory>

#include "cli/DesktopWindow.h"
#include "cli/ScenarioDriver.h"
#include "cli/ScreenPictures.h"
#include "platform/core/World.h"
#include "platform/files/Result.h"

namespace tarvena {

// The app live in a desktop window: each frame's screen picture shown, and what the person does
// handed to the scenario driver as the commands a scenario would give (Space pauses and resumes).
// F12 saves what the window shows into `screenshots`. Closing the window ends the run as its end
// would.
class WindowSession {
public:
    static runtime::Result<std::unique_ptr<WindowSession>> open(const std::filesystem::path& screenshots,
                                                                ScreenPictures& screen,
                                                                runtime::World& world);
    ~WindowSession();

    // After each frame of the world; false once the person has closed the window.
    runtime::Result<bool> frameDone(runtime::World& world, ScenarioDriver& driver);

private:
    WindowSession(std::filesystem::path screenshots, ScreenPictures& screen,
                  std::unique_ptr<DesktopWindow> window);
    std::filesystem::path screenshots_;
    ScreenPictures& screen_;
    std::unique_ptr<DesktopWindow> window_;
    bool paused_ = false;
};

}  // namespace tarvena
