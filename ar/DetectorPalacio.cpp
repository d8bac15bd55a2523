/*
 * Turns target reports into playback: a found report starts the video and the narration picked by
 * the stored language, and the first other report after it pauses them.
 */
#include "ar/DetectorPalacio.h"

#include "app/StoredSettings.h"
#include "platform/core/World.h"

namespace tarvena {

void DetectorPalacio::Start() {
    registerWithTarget();
    desactivador = false;
}

void DetectorPalacio::OnTrackableStateChanged(runtime::TargetStatus, runtime::TargetStatus current) {
    if (findsTarget(current)) {
        world().time().setTimeScale(1);
        idioma = readInt(world(), "Idioma");
        if (auto* p = pantalla.get()) p->play();
        // Any value besides 0 and 1 plays the video without narration.
        if (idioma == 1) {
            if (auto* s = fuenteSonidoENG.get()) s->play();
        } else if (idioma == 0) {
            if (auto* s = fuenteSonidoESP.get()) s->play();
        }
        // Lets only the first losing report pause; repeats do nothing.
        desactivador = true;
    } else if (desactivador) {
        if (auto* p = pantalla.get()) p->pause();
        if (auto* s = fuenteSonidoESP.get()) s->pause();
        if (auto* s = fuenteSonidoENG.get()) s->pause();
        desactivador = false;
    }
}

}  // namespace tarvena
