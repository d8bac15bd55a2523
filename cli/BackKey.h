#pragma once
#include <vector>

namespace runtime {
class SceneObject;
}
namespace runtime::ui {
struct UiHit;
}

namespace tarvena {

// The phone's back key as the app's screens answer it: the button the screen shows that closes a
// panel, skips a prompt or leaves the screen, the nearest way back first (a panel open over a
// screen is closed before the screen is left). Null when the screen shows none (the main AR view).
runtime::SceneObject* backButton(const std::vector<runtime::ui::UiHit>& drawn);

}  // namespace tarvena
