/*
 * Runs the shared calendar on content already in the scene: Awake looks up the references, Start
 * resets the state and begins a run without waiting for a sighting, and target reports then resume
 * or pause it.
 */
#include "calendar/DetectorValoresTiempo.h"

#include "platform/core/World.h"

namespace tarvena {

void DetectorValoresTiempo::Awake() {
    botonDerecho = world().find("Button Calendario der");
    botonIzquierdo = world().find("Button Calendario izq");
    panelAmpliable = calendarPanel(world());
    auto* panel = panelAmpliable.get();
    panelSellos = panel ? panel->getComponent<runtime::Animator>() : nullptr;
}

void DetectorValoresTiempo::Start() {
    listenToCloseButton();
    registerWithTarget();
    contador.reset();
    hidePageButtons();
    primeraVez = false;
    posicion = 1;
    if (auto* l = libro.get()) l->setActive(false);
    for (auto& s : sellos)
        if (auto* o = s.get()) o->setActive(false);
    world().time().setTimeScale(1);
    reportMissing(true, true);
    // With primeraVez just cleared, this goes to beginRun.
    sighting();
}

void DetectorValoresTiempo::OnTrackableStateChanged(runtime::TargetStatus previous,
                                                    runtime::TargetStatus current) {
    if (findsTarget(current))
        sighting();
    else if (isLostReport(previous, current))
        pauseRun();
}

void DetectorValoresTiempo::sighting() {
    // Undoes the zero scale left by pauseRun, without which the resumed clock would not advance.
    world().time().setTimeScale(1);
    if (primeraVez)
        resumeRun();
    else
        beginRun();
}

}  // namespace tarvena
