/*
 * Runs a timed sequence off one counter for as long as the game manager's `accionLuna` holds.
 * Update polls the flag, adds the frame's time and fires the steps at 1, 6, 16 and 20 s; when the
 * flag drops, reset undoes them all. `desactivador` links the two: the 1 s step clears it and
 * reset sets it, so the undoing runs once per loss and not every frame.
 */
#include "ar/AnimacionLuna.h"

#include "app/GameManager.h"
#include "app/StoredSettings.h"
#include "platform/core/World.h"

namespace tarvena {

namespace {

void setBool(const runtime::Ref<runtime::Animator>& anim, const char* name, bool value) {
    if (auto* a = anim.get()) a->setBool(name, value);
}

runtime::AudioSource* audioOn(runtime::World& world, const char* name) {
    auto* o = world.find(name);
    return o ? o->getComponent<runtime::AudioSource>() : nullptr;
}

// Gives null when the template reference is empty.
runtime::SceneObject* cloneUnder(runtime::World& world, const runtime::Ref<runtime::SceneObject>& plantilla,
                                 const runtime::Ref<runtime::Transform>& sitio) {
    auto* t = plantilla.get();
    return t ? world.instantiate(*t, sitio.get()) : nullptr;
}

}  // namespace

void AnimacionLuna::Start() {
    idioma = readInt(world(), "Idioma");
    fuenteSonidoESP = audioOn(world(), "AudioManagerLunaESP");
    fuenteSonidoENG = audioOn(world(), "AudioManagerLunaENG");
}

void AnimacionLuna::reset() {
    activador = false;
    contador.reset();
    setBool(animSuperficieLunar, "Mostrada", false);
    setBool(animApoloXI, "Mostrada", false);
    setBool(animCardiograma, "Mostrado", false);
    setBool(animCorazon, "Mostrado", false);
    if (auto* s = fuenteSonidoESP.get()) s->stop();
    if (auto* s = fuenteSonidoENG.get()) s->stop();
    if (auto* p = pantalla.get()) p->stop();
    setBool(planoPantalla, "Mostrada", false);
    world().destroy(clonAstro.get());
    world().destroy(clonDedo.get());
    desactivador = true;
    // Clearing these two lets the next run create its clones again.
    clonarAstro = false;
    clonarDedo = false;
}

void AnimacionLuna::Update() {
    GameManager* gm = liveGameManager(world());
    // A missing manager, as between scenes, counts as the flag being off. A loss before the 1 s
    // step skips reset and keeps the time: lost at 0.6 s, the sequence needs only 0.4 s more on
    // return.
    if (!gm || !gm->accionLuna) {
        if (!desactivador) reset();
        return;
    }
    contador.add(world().time());
    if (contador.passed(1.0) && !activador) {
        activador = true;
        setBool(animCorazon, "Mostrado", true);
        setBool(animCardiograma, "Mostrado", true);
        // Read again because the language may have been changed since Start.
        idioma = readInt(world(), "Idioma");
        desactivador = false;
        if (idioma == 1) {
            if (auto* s = fuenteSonidoENG.get()) s->play();
        } else if (idioma == 0) {
            if (auto* s = fuenteSonidoESP.get()) s->play();
        }
    }
    // Has no guard, so it sets the same values every frame from here on. It must follow the 1 s
    // step: if one long frame takes the counter from 0.5 to 7, both blocks run and the heart still
    // ends hidden.
    if (contador.passed(6.0)) {
        setBool(animSuperficieLunar, "Mostrada", true);
        setBool(animApoloXI, "Mostrada", true);
        setBool(animCorazon, "Mostrado", false);
        setBool(animCardiograma, "Mostrado", false);
    }
    if (contador.passed(16.0) && !clonarAstro) {
        // Set before cloning, so a clone that comes back null is not tried again every frame.
        clonarAstro = true;
        clonAstro = cloneUnder(world(), plantillaAstronauta, sitioAstronauta);
    }
    if (contador.passed(20.0) && !clonarDedo) {
        clonarDedo = true;
        clonDedo = cloneUnder(world(), plantillaDedo, sitioDedo);
    }
}

// Not tied to the counter; the screen stays shown until reset hides it and stops the player.
void AnimacionLuna::VerVideo() {
    setBool(planoPantalla, "Mostrada", true);
    if (auto* p = pantalla.get()) p->play();
}

}  // namespace tarvena
