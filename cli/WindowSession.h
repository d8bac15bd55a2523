#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "cli/DesktopWindow.h"
#include "cli/ScenarioDriver.h"
#include "cli/ScreenPictures.h"
#include "platform/core/Ref.h"
#include "platform/core/ScrollView.h"
#include "platform/core/World.h"
#include "platform/files/Result.h"

namespace tarvena {

// The app live in a desktop window: each frame's screen picture shown, and what the person does
// handed to the scenario driver as the commands a scenario would give. A click presses the UI
// button under it (`click`) or taps the 3-D object under it (`tap`); a click on an input field
// edits it, what is typed goes there, and Enter or a click elsewhere leaves it; the wheel scrolls
// the scroll view or scroll bar under the pointer; Esc is the phone's back key; Space, while no field is
// edited, pauses and resumes. F12 saves what the window shows into `screenshots`. Closing the window ends the
// run as its end would.
class WindowSession {
public:
    static runtime::Result<std::unique_ptr<WindowSession>> open(const std::filesystem::path& screenshots,
                                                                ScreenPictures& screen,
                                                                runtime::World& world);
    ~WindowSession();

    // After each frame of the world; false once the person has closed the window.
    runtime::Result<bool> frameDone(runtime::World& world, ScenarioDriver& driver);

    // A wheel's notch moves a scroll bar this share of the way from its top to its bottom, and drags
    // a scroll view's content this share of the view's height.
    static constexpr float kScrollPerNotch = 0.1f;

private:
    WindowSession(std::filesystem::path screenshots, ScreenPictures& screen,
                  std::unique_ptr<DesktopWindow> window);
    void press(runtime::World& world, ScenarioDriver& driver, float x, float y);
    void scroll(ScenarioDriver& driver, float x, float y, double turn);
    void scrollView(ScenarioDriver& driver, runtime::ScrollView& view, double turn);
    // Where a bar or a view is to be: where this frame's notches so far sent it, for their commands
    // reach it only at the next frame; else where it is now.
    double scrolledFrom(const runtime::SceneObject& o, double now) const;
    void scrollTo(ScenarioDriver& driver, runtime::SceneObject& o, double from, double to);
    void back(ScenarioDriver& driver);
    void key(runtime::World& world, ScenarioDriver& driver, WindowEvent::Key key);
    // Leaves the field being edited, if any.
    void leaveField(ScenarioDriver& driver);
    void screenshot(runtime::World& world);

    std::filesystem::path screenshots_;
    ScreenPictures& screen_;
    std::unique_ptr<DesktopWindow> window_;
    bool paused_ = false;
    // The input field being edited, and its text as typed so far.
    runtime::Ref<runtime::SceneObject> editing_;
    std::string typed_;
    bool typedChanged_ = false;
    // What this frame's wheel has moved last, and where to.
    const runtime::SceneObject* scrolling_ = nullptr;
    double scrolledTo_ = 0;
};

}  // namespace tarvena
