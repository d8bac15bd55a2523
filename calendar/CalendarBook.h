#pragma once
#include <array>
#include <string>
#include <vector>

#include "ar/RemoteContentHandler.h"
#include "ar/TargetHandler.h"
#include "platform/core/Animator.h"
#include "platform/core/LegacyAnimation.h"
#include "platform/core/Task.h"
#include "platform/core/TimeCounter.h"
#include "platform/core/Ui.h"
#include "platform/core/VideoPlayer.h"

namespace tarvena {

// What the two calendars share, whichever target handler they are built on (content in the
// scene or downloaded): the intro screen, the book with its twelve leaves and nine stamps, the
// timeline that brings them in, page turning and the closing of the stamp panel.
//
// The timeline runs on the frame's scaled time; a step runs once its threshold is passed, in
// table order, so one long frame may run several.
template <class Handler>
class CalendarBook : public Handler {
public:
    static constexpr std::size_t kHojas = 12;
    static constexpr std::size_t kSellos = 9;
    // The leaves' names in order: the cover, then January to November.
    static constexpr std::array<const char*, kHojas> kNombresHojas = {
        "Portada", "Enero", "Febrero", "Marzo",      "Abril",   "Mayo",
        "Junio",   "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre"};
    // Page positions run from 1 (the closed cover) to 13 (behind the last leaf).
    static constexpr int kUltimaPosicion = static_cast<int>(kHojas) + 1;

    runtime::Ref<runtime::VideoPlayer> pantalla;
    runtime::Ref<runtime::SceneObject> objPantalla;
    runtime::Ref<runtime::SceneObject> libro;
    runtime::Ref<runtime::LegacyAnimation> animClonLibro;
    runtime::Ref<runtime::SceneObject> botonIzquierdo;
    runtime::Ref<runtime::SceneObject> botonDerecho;
    runtime::Ref<runtime::SceneObject> panelAmpliable;
    runtime::Ref<runtime::Animator> panelSellos;
    runtime::Ref<runtime::Button> cerrarSello;
    // animPortada, animEnero ... animNoviembre: leaf i is turned over while its "Abre" is true.
    std::array<runtime::Ref<runtime::Animator>, kHojas> animHojas;
    // sello01 ... sello09.
    std::array<runtime::Ref<runtime::SceneObject>, kSellos> sellos;
    runtime::TimeCounter contador;
    bool detectado = false;
    bool primeraVez = false;
    bool desactivador = false;
    // sellosOcultables01 ... 09: latches of the steps that show each stamp.
    std::array<bool, kSellos> sellosOcultables{};
    bool ultimo = false;
    int posicion = 1;

    void Update() override;
    void PasarPagina();
    void RetrocederPagina();
    void CerrarPanelSellos();
    // Finishes the closing of the stamp panel once its animation has had time to play.
    runtime::Task AnimacionSello();

    template <class V>
    void describe(V& v) {
        Handler::describe(v);
        static constexpr std::array<const char*, kHojas> hojaFields = {
            "animPortada", "animEnero", "animFebrero", "animMarzo",      "animAbril",   "animMayo",
            "animJunio",   "animJulio", "animAgosto",  "animSeptiembre", "animOctubre", "animNoviembre"};
        static constexpr std::array<const char*, kSellos> selloFields = {"sello01", "sello02", "sello03",
                                                                         "sello04", "sello05", "sello06",
                                                                         "sello07", "sello08", "sello09"};
        static constexpr std::array<const char*, kSellos> latchFields = {
            "sellosOcultables01", "sellosOcultables02", "sellosOcultables03",
            "sellosOcultables04", "sellosOcultables05", "sellosOcultables06",
            "sellosOcultables07", "sellosOcultables08", "sellosOcultables09"};
        v.field("pantalla", pantalla);
        v.field("objPantalla", objPantalla);
        v.field("libro", libro);
        v.field("animClonLibro", animClonLibro);
        v.field("botonIzquierdo", botonIzquierdo);
        v.field("botonDerecho", botonDerecho);
        v.field("panelAmpliable", panelAmpliable);
        v.field("panelSellos", panelSellos);
        v.field("cerrarSello", cerrarSello);
        for (std::size_t i = 0; i < kHojas; ++i) v.field(hojaFields[i], animHojas[i]);
        for (std::size_t i = 0; i < kSellos; ++i) v.field(selloFields[i], sellos[i]);
        v.field("detectado", detectado);
        v.field("primeraVez", primeraVez);
        v.field("desactivador", desactivador);
        for (std::size_t i = 0; i < kSellos; ++i) v.field(latchFields[i], sellosOcultables[i]);
        v.field("ultimo", ultimo);
        v.field("posicion", posicion);
        v.method("PasarPagina", &CalendarBook::PasarPagina);
        v.method("RetrocederPagina", &CalendarBook::RetrocederPagina);
        v.method("CerrarPanelSellos", &CalendarBook::CerrarPanelSellos);
    }

protected:
    // Whether the clock runs this frame.
    virtual bool timelineRuns() const { return detectado; }
    // The 33.2 s step also returns the book to its cover.
    virtual bool backToCoverWhenOpened() const { return true; }

    // A new run: the clock from 0, the intro on screen, the book hidden until 5 s.
    void beginRun();
    // A sighting during a run: the intro again before 5 s, the page buttons after.
    void resumeRun();
    // The calendar's target lost: the clock stops and, with the time scale at 0, so does every
    // scaled timeline and wait of the app until some handler sets it back.
    void pauseRun();
    void hidePageButtons();
    // Finds the close button and listens to it.
    void listenToCloseButton();
    // One log line naming what the calendar lacks, if anything. The scene's part holds the page
    // buttons and the stamp panel; the content holds the screen, the book, its leaves and stamps.
    void reportMissing(bool sceneParts, bool contentParts);

private:
    void showPageButtons(bool enableImages);
    void runTimeline();
};

// The stamp panel's scene object. It is hidden between uses (and when the calendar's target is
// lost), so it is looked up among inactive objects too.
runtime::SceneObject* calendarPanel(runtime::World& world);

extern template class CalendarBook<TargetHandler>;
extern template class CalendarBook<RemoteContentHandler>;

}  // namespace tarvena
