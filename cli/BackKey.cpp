#include "cli/BackKey.h"

#include <array>
#include <string_view>

#include "platform/core/SceneObject.h"
#include "platform/ui/UiHit.h"
#include "platform/ui/UiHitTest.h"

namespace tarvena {

namespace {

// The app's buttons that go back, the nearest way back first: closing the search's and the
// gallery's panels, leaving the tutorial, skipping the rating prompt and screen, then leaving a
// screen for the main one and leaving the ski game.
constexpr std::array<std::string_view, 7> kBackButtons{
    "BotonCerrarPanel",      "BotonCerrarGaleria", "BotonSalirTutorial", "BotonSaltarPopUp",
    "BotonSaltarValoracion", "BotonVolver",        "BotonQuit"};

}  // namespace

runtime::SceneObject* backButton(const std::vector<runtime::ui::UiHit>& drawn) {
    for (std::string_view name : kBackButtons)
        for (const auto& d : drawn) {
            if (!d.object || d.object->name() != name) continue;
            // Only one a press at its middle would reach: not covered, and taking presses.
            const auto& r = d.screen;
            if (runtime::ui::UiHitTest::at(drawn, r.x + r.width / 2, r.y + r.height / 2) == d.object)
                return d.object;
        }
    return nullptr;
}

}  // namespace tarvena
