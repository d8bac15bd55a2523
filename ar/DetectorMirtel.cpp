#include "ar/DetectorMirtel.h"

#include "app/GameManager.h"
#include "app/StoredSettings.h"
#include "platform/core/World.h"

namespace tarvena {

namespace {
// Past this much shown time the narration is over and the screen plays instead.
constexpr double kVideoStep = 8.5;
// The Spanish narration is a little shorter: found again after this, it stays silent.
constexpr double kSpanishNarration = 8.4;
constexpr double kEndStep = 70.5;
}  // namespace

runtime::VideoPlayer* findPantallaMirtel(runtime::World& world) {
    auto* o = world.find("PantallaMirtel");
    return o ? o->getComponent<runtime::VideoPlayer>() : nullptr;
}

void DetectorMirtel::Start() {
    // The latches are cleared before registering: a stamp already in view when the handler starts
    // is found by the registration's immediate report, and its content must stay the one shown.
    desactivador = false;
    desactivador02 = false;
    desactivador03 = false;
    registerWithTarget();
}

void DetectorMirtel::OnTrackableStateChanged(runtime::TargetStatus previous, runtime::TargetStatus current) {
    if (findsTarget(current)) {
        world().time().setTimeScale(1);
        if (!desactivador) showContent();
    } else if (isLostReport(previous, current) && desactivador) {
        hideContent();
    }
}

void DetectorMirtel::showContent() {
    idioma = readInt(world(), "Idioma");
    if (idioma == 1 && contador.below(kVideoStep)) {
        if (auto* s = fuenteSonidoENG.get()) s->play();
    } else if (idioma == 0 && contador.below(kSpanishNarration)) {
        if (auto* s = fuenteSonidoESP.get()) s->play();
    }
    if (auto* t = mirtel.get()) instMirtel = world().instantiate(*t, sitioInstancia.get());
    pantalla = findPantallaMirtel(world());
    desactivador = true;
    if (contador.passed(kVideoStep)) {
        if (auto* p = pantalla.get()) p->play();
        showScreen(true);
    }
}

void DetectorMirtel::hideContent() {
    if (auto* gm = liveGameManager(world())) gm->accionLuna = false;
    world().destroy(instMirtel.get());
    if (auto* s = fuenteSonidoESP.get()) s->pause();
    if (auto* s = fuenteSonidoENG.get()) s->pause();
    if (auto* p = pantalla.get()) p->pause();
    desactivador = false;
}

void DetectorMirtel::Update() {
    if (desactivador) contador.add(world().time());
    if (contador.passed(kVideoStep) && !desactivador02) {
        desactivador02 = true;
        showScreen(true);
        if (auto* p = pantalla.get()) p->play();
        desactivador03 = false;
        stopNarration();
    }
    if (contador.passed(kEndStep) && !desactivador03) {
        desactivador03 = true;
        showScreen(false);
        if (auto* p = pantalla.get()) p->stop();
        contador.reset();
        playNarration();
    }
}

void DetectorMirtel::ReproduceVideo() {
    stopNarration();
}

void DetectorMirtel::playNarration() {
    if (idioma == 1) {
        if (auto* s = fuenteSonidoENG.get()) s->play();
    } else if (idioma == 0) {
        if (auto* s = fuenteSonidoESP.get()) s->play();
    }
}

void DetectorMirtel::stopNarration() {
    if (auto* s = fuenteSonidoESP.get()) s->stop();
    if (auto* s = fuenteSonidoENG.get()) s->stop();
}

void DetectorMirtel::showScreen(bool shown) {
    if (auto* a = animPantalla.get()) a->setBool("Mostrada", shown);
}

}  // namespace tarvena
