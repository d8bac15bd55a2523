/*
 * Holds the state of a sequence that one behaviour starts, paces and undoes. A single counter
 * gives the time, and flags record which one-time steps have been taken, so Update can test every
 * step each frame. VerVideo stands outside the timeline and is registered by name, but its effect
 * is undone by the same reset.
 */
#pragma once
#include "platform/core/Animator.h"
#include "platform/core/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TimeCounter.h"
#include "platform/core/VideoPlayer.h"

namespace tarvena {

// The moon landing's timeline, driven by `accionLuna`: heart and narration, surface and
// Apollo XI, then the astronaut and the finger; a loss after the first second resets it.
class AnimacionLuna : public runtime::Behaviour {
public:
    // Left out of describe; reset puts it back to zero between runs.
    runtime::TimeCounter contador;
    runtime::Ref<runtime::Animator> animSuperficieLunar;
    runtime::Ref<runtime::Animator> animApoloXI;
    runtime::Ref<runtime::Animator> animCardiograma;
    runtime::Ref<runtime::Animator> animCorazon;
    runtime::Ref<runtime::Animator> planoPantalla;
    // True once the 1 s step has run, so the narration is started once per run.
    bool activador = false;
    // Start looks up both sources by object name, replacing whatever describe filled in.
    runtime::Ref<runtime::AudioSource> fuenteSonidoESP;
    runtime::Ref<runtime::AudioSource> fuenteSonidoENG;
    int idioma = 0;
    runtime::Ref<runtime::VideoPlayer> pantalla;
    runtime::Ref<runtime::SceneObject> plantillaAstronauta;
    runtime::Ref<runtime::SceneObject> plantillaDedo;
    // The copies made from the templates in this run; reset destroys these and leaves the
    // templates alone.
    runtime::Ref<runtime::SceneObject> clonAstro;
    runtime::Ref<runtime::SceneObject> clonDedo;
    runtime::Ref<runtime::Transform> sitioAstronauta;
    runtime::Ref<runtime::Transform> sitioDedo;
    // Despite the name, true means the astronaut's cloning has already been done in this run;
    // clonarDedo works the same way.
    bool clonarAstro = false;
    bool clonarDedo = false;
    // True while there is nothing to undo. It starts false, so the first update without
    // `accionLuna` runs reset once and puts everything in its hidden state.
    bool desactivador = false;

    void Start() override;
    void Update() override;
    void VerVideo();

    template <class V>
    void describe(V& v) {
        v.field("animSuperficieLunar", animSuperficieLunar);
        v.field("animApoloXI", animApoloXI);
        v.field("animCardiograma", animCardiograma);
        v.field("animCorazon", animCorazon);
        v.field("planoPantalla", planoPantalla);
        v.field("activador", activador);
        v.field("fuenteSonidoESP", fuenteSonidoESP);
        v.field("fuenteSonidoENG", fuenteSonidoENG);
        v.field("idioma", idioma);
        v.field("pantalla", pantalla);
        v.field("plantillaAstronauta", plantillaAstronauta);
        v.field("plantillaDedo", plantillaDedo);
        v.field("clonAstro", clonAstro);
        v.field("clonDedo", clonDedo);
        v.field("sitioAstronauta", sitioAstronauta);
        v.field("sitioDedo", sitioDedo);
        v.field("clonarAstro", clonarAstro);
        v.field("clonarDedo", clonarDedo);
        v.field("desactivador", desactivador);
        v.method("VerVideo", &AnimacionLuna::VerVideo);
    }

private:
    void reset();
};

}  // namespace tarvena
