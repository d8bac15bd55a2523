/*
 * Keeps the language choice in step between the field, the stored "Idioma" and the two button
 * sprites, and plays the narration that matches it. SuenaAudioCatedral only arms the counter;
 * Update does the waiting and the playing, and StopAudio disarms both.
 */
#include "app/ControlIdiomas.h"

#include "app/StoredSettings.h"
#include "platform/core/World.h"

namespace tarvena {

void ControlIdiomas::show(const std::shared_ptr<const runtime::Sprite>& esp,
                          const std::shared_ptr<const runtime::Sprite>& ing) {
    if (auto* e = bEsp.get()) e->setSprite(esp);
    if (auto* i = bIng.get()) i->setSprite(ing);
}

void ControlIdiomas::Start() {
    idioma = readInt(world(), "Idioma");
    limitador = false;
    // A stored value other than 0 or 1 leaves both sprites as they were, and Update then plays
    // nothing.
    if (idioma == 1) show(botonEspGris, botonIngColor);
    if (idioma == 0) show(botonEspColor, botonIngGris);
}

void ControlIdiomas::CambiaAEspanyol() {
    idioma = 0;
    storeInt(world(), "Idioma", 0);
    show(botonEspColor, botonIngGris);
}

void ControlIdiomas::CambiaAIngles() {
    idioma = 1;
    storeInt(world(), "Idioma", 1);
    show(botonEspGris, botonIngColor);
}

void ControlIdiomas::SuenaAudioCatedral() {
    activador = true;
}

void ControlIdiomas::StopAudio() {
    if (!activador) return;
    if (auto* s = fuenteSonidoESP.get()) s->pause();
    if (auto* s = fuenteSonidoENG.get()) s->pause();
    // The next SuenaAudioCatedral waits the full 5 s again.
    contador.reset();
    activador = false;
    limitador = false;
}

void ControlIdiomas::Update() {
    if (activador) contador.add(world().time());
    // The counter stays past 5 while armed, so limitador is what keeps play() from being called
    // each frame. The language is looked at only now: switching to English at 3 s still gives the
    // English narration at 5 s.
    if (contador.passed(5.0) && !limitador) {
        if (idioma == 1) {
            if (auto* s = fuenteSonidoENG.get()) s->play();
            limitador = true;
        } else if (idioma == 0) {
            if (auto* s = fuenteSonidoESP.get()) s->play();
            limitador = true;
        }
    }
}

}  // namespace tarvena
