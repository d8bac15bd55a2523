/*
 * Turns target reports and the arrival of the content into starting, pausing and resuming one
 * calendar run, with primeraVez deciding between a first start and a resume.
 */
#include "calendar/TevrinValoresTiempo.h"

#include "platform/core/World.h"

namespace tarvena {

void TevrinValoresTiempo::startSteps() {
    panelAmpliable = calendarPanel(world());
    listenToCloseButton();
    contador.reset();
    hidePageButtons();
    primeraVez = false;
    posicion = 1;
    world().time().setTimeScale(1);
    reportMissing(true, false);
}

void TevrinValoresTiempo::reportSteps(runtime::TargetStatus previous, runtime::TargetStatus current) {
    // A find that comes while primeraVez is still false resumes nothing; the first start is left
    // to afterCreation.
    if (findsTarget(current)) {
        if (primeraVez) resumeRun();
        return;
    }
    pauseRun();
    if (isLostReport(previous, current))
        if (auto* p = panelAmpliable.get()) p->setActive(false);
}

void TevrinValoresTiempo::OnTrackingFound() {
    if (!showUnderTarget(true)) return;
    world().time().setTimeScale(1);
}

void TevrinValoresTiempo::OnTrackingLost() {
    showUnderTarget(false);
}

void TevrinValoresTiempo::afterCreation() {
    reportMissing(false, true);
    if (!primeraVez) beginRun();
}

}  // namespace tarvena
