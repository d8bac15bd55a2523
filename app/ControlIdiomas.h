/*
 * Joins two jobs that share `idioma`: the language buttons write it, and the delayed narration
 * reads it when its wait ends. Start fills it from the stored setting, so the field's initial
 * value matters only until then. The handlers are registered by name in describe, while the
 * counter is left out of it and starts afresh with the object.
 */
#pragma once
#include <memory>

#include "platform/core/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TimeCounter.h"
#include "platform/core/Ui.h"

namespace tarvena {

// The two language buttons, the stored "Idioma", and the cathedral narration that starts
// 5 s after the cathedral stamp is found.
class ControlIdiomas : public runtime::Behaviour {
public:
    // The Color sprite marks the chosen language and the Gris one the other, so they are set in
    // opposite pairs.
    std::shared_ptr<const runtime::Sprite> botonEspColor, botonEspGris, botonIngColor, botonIngGris;
    runtime::Ref<runtime::Image> bEsp, bIng;
    // 0 is Spanish, 1 is English.
    int idioma = 0;
    runtime::Ref<runtime::AudioSource> fuenteSonidoESP, fuenteSonidoENG;
    runtime::TimeCounter contador;
    // True from SuenaAudioCatedral until StopAudio; the counter advances only while it is set.
    bool activador = false;
    // True once the narration has been started for the current arming; StopAudio clears it.
    bool limitador = false;

    void Start() override;
    void Update() override;
    void CambiaAEspanyol();
    void CambiaAIngles();
    void SuenaAudioCatedral();
    void StopAudio();

    template <class V>
    void describe(V& v) {
        v.field("botonEspColor", botonEspColor);
        v.field("botonEspGris", botonEspGris);
        v.field("botonIngColor", botonIngColor);
        v.field("botonIngGris", botonIngGris);
        v.field("bEsp", bEsp);
        v.field("bIng", bIng);
        v.field("idioma", idioma);
        v.field("fuenteSonidoESP", fuenteSonidoESP);
        v.field("fuenteSonidoENG", fuenteSonidoENG);
        v.field("activador", activador);
        v.field("limitador", limitador);
        v.method("CambiaAEspanyol", &ControlIdiomas::CambiaAEspanyol);
        v.method("CambiaAIngles", &ControlIdiomas::CambiaAIngles);
        v.method("SuenaAudioCatedral", &ControlIdiomas::SuenaAudioCatedral);
        v.method("StopAudio", &ControlIdiomas::StopAudio);
    }

private:
    void show(const std::shared_ptr<const runtime::Sprite>& esp,
              const std::shared_ptr<const runtime::Sprite>& ing);
};

}  // namespace tarvena
