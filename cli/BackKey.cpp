#include "cli/BackKey.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/core/SceneObject.h"
#include "platform/ui/UiHit.h"
#include "platform/ui/UiHitTest.h"

namespace tarvena {

namespace {

// The app's buttons that go back: closing the search's and the gallery's panels, leaving the
// tutorial, skipping the rating prompt and screen, leaving a screen for the main one, leaving the
// ski game.
constexpr std::array<std::string_view, 7> kBackButtons{
    "BotonCerrarPanel",      "BotonCerrarGaleria", "BotonSalirTutorial", "BotonSaltarPopUp",
    "BotonSaltarValoracion", "BotonVolver",        "BotonQuit"};

}  // namespace

runtime::SceneObject* backButton(const std::vector<runtime::ui::UiHit>& drawn) {
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        runtime::SceneObject* o = it->object;
        if (!o || std::find(kBackButtons.begin(), kBackButtons.end(), o->name()) == kBackButtons.end())
            continue;
        // Only one a press at its middle would reach: not covered, and taking presses.
        const auto& r = it->screen;
        if (runtime::ui::UiHitTest::at(drawn, r.x + r.width / 2, r.y + r.height / 2) == o) return o;
    }
    return nullptr;
}

}  // namespace tarvena
