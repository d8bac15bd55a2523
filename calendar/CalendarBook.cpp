/*
 * Drives the calendar's show from one accumulated clock: Update adds frame time while timelineRuns
 * allows it, and runTimeline fires each step whose threshold has passed and whose latch is still
 * clear. Derived handlers start, resume and pause a run through beginRun, resumeRun and pauseRun.
 * Page turning moves posicion and one leaf's animator together, and the last timeline step may set
 * posicion back to 1. Empty references are skipped where they are used, and reportMissing names
 * them in the log.
 */
#include "calendar/CalendarBook.h"

#include "platform/core/World.h"

namespace tarvena {

namespace {

constexpr double kFinIntro = 5;
constexpr double kPrimerSello = 18;  // then one stamp a second
constexpr double kLibroAbierto = 33.2;
constexpr double kCierrePanel = 0.8;

// An empty reference is passed over, so a missing part loses only its own effect and the timeline
// goes on.
void show(const runtime::Ref<runtime::SceneObject>& object, bool shown) {
    if (auto* o = object.get()) o->setActive(shown);
}

}  // namespace

runtime::SceneObject* calendarPanel(runtime::World& world) {
    return world.findIncludingInactive("Panel_sellos_Calendario");
}

template <class Handler>
void CalendarBook<Handler>::Update() {
    // Returning before the add keeps the clock still, so the timeline later continues from where
    // it stood.
    if (!timelineRuns()) return;
    contador.add(this->world().time());
    runTimeline();
}

template <class Handler>
void CalendarBook<Handler>::runTimeline() {
    if (contador.passed(kFinIntro) && !desactivador) {
        desactivador = true;
        show(objPantalla, false);
        show(libro, true);
        if (auto* a = animClonLibro.get()) a->play();
        // Re-arms the 33.2 s step, which an earlier run left latched.
        ultimo = false;
    }
    // Stamp i is due at 18 + i seconds, the first at 18 and the ninth at 26. A frame that takes
    // the clock from 17 to 20.5 shows the first three together.
    for (std::size_t i = 0; i < kSellos; ++i) {
        if (contador.passed(kPrimerSello + static_cast<double>(i)) && !sellosOcultables[i]) {
            sellosOcultables[i] = true;
            show(sellos[i], true);
        }
    }
    if (contador.passed(kLibroAbierto) && !ultimo) {
        ultimo = true;
        if (auto* a = animClonLibro.get()) a->stop();
        if (backToCoverWhenOpened()) posicion = 1;
        showPageButtons(true);
    }
}

template <class Handler>
void CalendarBook<Handler>::PasarPagina() {
    // The leaf index is taken before posicion moves: from 1, leaf 0 (the cover) opens and posicion
    // becomes 2. At 13 no leaf is left to turn.
    if (posicion < 1 || posicion >= kUltimaPosicion) return;
    auto& hoja = animHojas[static_cast<std::size_t>(posicion - 1)];
    ++posicion;
    if (auto* a = hoja.get()) a->setBool("Abre", true);
}

template <class Handler>
void CalendarBook<Handler>::RetrocederPagina() {
    if (posicion <= 1 || posicion > kUltimaPosicion) return;
    // Stepping back first makes the index that of the leaf turned last: from 13, posicion becomes
    // 12 and leaf 11 closes.
    --posicion;
    if (auto* a = animHojas[static_cast<std::size_t>(posicion - 1)].get()) a->setBool("Abre", false);
}

template <class Handler>
void CalendarBook<Handler>::CerrarPanelSellos() {
    if (auto* a = panelSellos.get()) a->setBool("Mostrado", false);
    this->startTask(AnimacionSello());
}

template <class Handler>
runtime::Task CalendarBook<Handler>::AnimacionSello() {
    // Deactivating the panel at once would cut its closing animation short.
    co_await runtime::seconds(kCierrePanel);
    show(panelAmpliable, false);
}

template <class Handler>
void CalendarBook<Handler>::beginRun() {
    contador.reset();
    primeraVez = true;
    // Cleared by the stamps that restart the calendar, but latched again at once if its clock
    // was still running then: without this the new run would never show its book again.
    desactivador = false;
    show(objPantalla, true);
    if (auto* p = pantalla.get()) p->play();
    detectado = true;
    show(libro, false);
}

template <class Handler>
void CalendarBook<Handler>::resumeRun() {
    detectado = true;
    // The clock is not reset, so a sighting at 3 s leaves 2 s until the book replaces the intro.
    if (contador.below(kFinIntro)) {
        show(objPantalla, true);
        if (auto* p = pantalla.get()) p->play();
    } else {
        // The images stay as they are, since enabling them belongs to the 33.2 s step.
        showPageButtons(false);
    }
}

template <class Handler>
void CalendarBook<Handler>::pauseRun() {
    detectado = false;
    hidePageButtons();
    this->world().time().setTimeScale(0);
}

template <class Handler>
void CalendarBook<Handler>::showPageButtons(bool enableImages) {
    for (auto* boton : {&botonIzquierdo, &botonDerecho}) {
        auto* o = boton->get();
        if (!o) continue;
        o->setActive(true);
        if (!enableImages) continue;
        if (auto* image = o->template getComponent<runtime::Image>()) image->setEnabled(true);
    }
}

template <class Handler>
void CalendarBook<Handler>::hidePageButtons() {
    show(botonIzquierdo, false);
    show(botonDerecho, false);
}

template <class Handler>
void CalendarBook<Handler>::listenToCloseButton() {
    auto* o = this->world().find("Button_cerrar_panelSello_calendario");
    cerrarSello = o ? o->template getComponent<runtime::Button>() : nullptr;
    // Each call appends another listener, so a second call would run the closing twice per click.
    // The name must match the one describe registers.
    if (auto* b = cerrarSello.get()) b->onClick.push_back({this, "CerrarPanelSellos", {}});
}

// Call it after the lookups and listenToCloseButton, which fills cerrarSello; earlier, parts not
// yet looked up would be reported as lacking.
template <class Handler>
void CalendarBook<Handler>::reportMissing(bool sceneParts, bool contentParts) {
    std::string missing;
    auto check = [&missing](const auto& ref, const std::string& what) {
        if (ref) return;
        missing += missing.empty() ? "" : ", ";
        missing += what;
    };
    if (sceneParts) {
        check(botonIzquierdo, "\"Button Calendario izq\"");
        check(botonDerecho, "\"Button Calendario der\"");
        check(panelAmpliable, "\"Panel_sellos_Calendario\"");
        check(cerrarSello, "\"Button_cerrar_panelSello_calendario\"");
    }
    if (contentParts) {
        check(panelSellos, "the stamp panel's animator");
        check(pantalla, "the intro video");
        check(objPantalla, "the intro screen");
        check(libro, "the book");
        check(animClonLibro, "the book's opening animation");
        for (std::size_t i = 0; i < kHojas; ++i) check(animHojas[i], std::string("leaf ") + kNombresHojas[i]);
        for (std::size_t i = 0; i < kSellos; ++i) check(sellos[i], "stamp " + std::to_string(i + 1));
    }
    if (!missing.empty())
        this->world().log().error("Calendar " + this->object().name() + " lacks " + missing +
                                  "; what needs them is skipped");
}

// The member bodies live here, so a further handler type needs its own instantiation to link.
template class CalendarBook<TargetHandler>;
template class CalendarBook<RemoteContentHandler>;

}  // namespace tarvena
