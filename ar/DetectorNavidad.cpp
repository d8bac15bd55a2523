#include "ar/DetectorNavidad.h"

#include "platform/core/World.h"

namespace tarvena {

namespace {
// The Christmas content's model, as the scene (or its content) creates it.
constexpr const char* kModelName = "Navidad(Clone)";
}  // namespace

void DetectorNavidad::findModel() {
    // Only an active model is found; without one the last one found is kept.
    if (auto* m = world().find(kModelName)) modelo = m;
}

void DetectorNavidad::Start() {
    findModel();
    // Hidden before registering: a stamp already in view is found by the registration's
    // immediate report, which shows the model again.
    if (auto* m = modelo.get()) m->setActive(false);
    registerWithTarget();
}

void DetectorNavidad::OnTrackableStateChanged(runtime::TargetStatus previous, runtime::TargetStatus current) {
    if (findsTarget(current)) {
        findModel();
        world().time().setTimeScale(1);
        if (auto* s = fuenteSonido.get()) s->playOneShot(bandaSonora);
        // The calendar begins a new run at its next sighting.
        if (auto* c = scriptCalendario.get()) {
            c->primeraVez = false;
            c->desactivador = false;
        }
        if (auto* m = modelo.get()) m->setActive(true);
    } else if (isLostReport(previous, current)) {
        if (auto* s = fuenteSonido.get()) s->stop();
    }
}

}  // namespace tarvena
