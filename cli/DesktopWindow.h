#pragma once
#include <string>
#include <vector>

#include "platform/core/Picture.h"
#include "platform/files/Result.h"

namespace tarvena {

// What a person does in the window, in the shown picture's pixels where it has a place.
struct WindowEvent {
    enum class Kind { Click, Key, Text, Scroll, Close };
    enum class Key { Other, Escape, Space, Screenshot, Backspace, Enter };
    Kind kind = Kind::Close;
    // Click: where in the picture; Scroll: where the pointer is (-1, -1 off the picture)
    double x = 0, y = 0;
    double turn = 0;  // Scroll: the wheel's turn, away from the person positive
    Key key = Key::Other;
    std::string text;  // Text: UTF-8, what a key typed (the space bar too, besides its Key)
};

// A desktop window that shows the app's pictures, the whole picture fitted in and its aspect kept
// however the window is sized. Lives in the window module, which alone links the windowing
// library, so only `play --window` loads it.
class DesktopWindow {
public:
    virtual ~DesktopWindow() = default;
    // Opens the window at the picture's size, or why not (no display).
    virtual runtime::Result<void> open(int width, int height, const std::string& title) = 0;
    // Shows the picture until the next one.
    virtual void show(const runtime::Picture& picture) = 0;
    // What happened since the last call, in order. A click outside the picture is not given.
    virtual std::vector<WindowEvent> events() = 0;
    // What the window shows now, read back from it, at the picture's size when the window has it.
    virtual runtime::Picture grab() = 0;
};

}  // namespace tarvena

// The window module's one entry.
extern "C" tarvena::DesktopWindow* tarvena_desktop_window();
