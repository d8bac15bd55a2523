#pragma once
#include <vector>

namespace runtime {
class SceneObject;
}
namespace runtime::ui {
struct UiHit;
}

namespace tarvena {

// The phone's back key as the app's screens answer it: the button on top of what the screen shows
// that closes a panel, skips a prompt or leaves the screen, the one a person would press to go
// back. Null when the screen shows none (the main AR view itself).
runtime::SceneObject* backButton(const std::vector<runtime::ui::UiHit>& drawn);

}  // namespace tarvena
