#pragma once
#include <string>

#include "calendar/DetectorValoresTiempo.h"
#include "calendar/TevrinValoresTiempo.h"
#include "platform/core/Collider.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Sprite.h"
#include "platform/core/Tap.h"
#include "platform/core/Ui.h"
#include "tests/ar/ContentWorld.h"
#include "tests/support/ResultOf.h"

namespace tarvena::testing {

// The main AR scene as shipped, in either build, with the web answered from memory: the default
// build downloads the calendar bundle as packed from content/, the offline one has it in the scene.
class CalendarWorld : public ContentWorld {
protected:
    static nlohmann::json mainScene(bool offline) {
        return valueOf(runtime::readSceneFile(std::string(TARVENA_SOURCE_DIR) + "/scenes/01_PrincipalRA" +
                                              (offline ? ".offline" : "") + ".scene.json"));
    }
    void launchMain(bool offline) { launchWith(mainScene(offline)); }
    // A launch of this scene, with this calendar bundle on the server.
    void launchWith(nlohmann::json scene, std::vector<std::uint8_t> bundle = shippedBundle("calendario")) {
        launch(std::move(scene));
        answerCalendar(bundle);
    }
    void answerCalendar(const std::vector<std::uint8_t>& bytes) {
        memory->answer(bundleUrl("calendario.bundle"),
                       runtime::MemoryTransport::ok(
                           std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    }

    DetectorValoresTiempo& detector() { return *component<DetectorValoresTiempo>("ValoresTiempo(Clone)"); }
    TevrinValoresTiempo& tevrin() { return *component<TevrinValoresTiempo>("ImageTarget_ValoresTiempo"); }
    // A sighting that starts the download also lands it, unless answers are held: a machine
    // under load may take longer over the cache write than the frames a test runs would.
    void reportCalendar(runtime::TargetStatus s) {
        report("ValoresTiempo", s);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (anyDownloading() && memory && memory->held() == 0 &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            w->frame(frameLength);
        }
    }

    // What a user reaches: the first active object of that name, as the scenario's commands do.
    bool click(const std::string& name) {
        auto* o = w->find(name);
        auto* b = o ? o->getComponent<runtime::Button>() : nullptr;
        if (b) b->click();
        return b != nullptr;
    }
    bool tap(const std::string& name) {
        auto* o = w->find(name);
        return o && runtime::tap(*o);
    }
    bool shown(const std::string& name) {
        auto* o = object(name);
        return o && o->activeInHierarchy();
    }
    bool animBool(const std::string& name, const std::string& parameter) {
        auto* a = component<runtime::Animator>(name);
        return a && a->getBool(parameter);
    }
    bool leafTurned(const std::string& leaf) { return animBool(leaf, "Abre"); }
    bool panelOpen() {
        return shown("Panel_sellos_Calendario") && animBool("Panel_sellos_Calendario", "Mostrado");
    }
    double timeScale() { return w->time().timeScale(); }
    bool saw(const std::string& kind, const std::string& subject, const std::string& detail = {},
             double since = 0) const {
        for (auto& e : events)
            if (e.time + 1e-9 >= since && e.kind == kind && e.subject == subject &&
                e.detail.find(detail) != std::string::npos)
                return true;
        return false;
    }

    static constexpr const char* kHojas[] = {"Portada", "Enero",      "Febrero", "Marzo",
                                             "Abril",   "Mayo",       "Junio",   "Julio",
                                             "Agosto",  "Septiembre", "Octubre", "Noviembre"};
};

}  // namespace tarvena::testing
