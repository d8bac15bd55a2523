#pragma once
#include "ar/TargetHandler.h"
#include "platform/core/Animator.h"
#include "platform/core/AudioSource.h"
#include "platform/core/TimeCounter.h"
#include "platform/core/VideoPlayer.h"

namespace tarvena {

// The cartoonist stamp: its content is cloned while the stamp is in view and destroyed when it
// is lost, and the timeline (narration, the video from 8.5 s, the narration again after 70.5 s)
// counts only the time the content is shown.
class DetectorMirtel : public TargetHandler {
public:
    runtime::Ref<runtime::AudioSource> fuenteSonidoESP;
    runtime::Ref<runtime::AudioSource> fuenteSonidoENG;
    runtime::Ref<runtime::VideoPlayer> pantalla;
    runtime::Ref<runtime::SceneObject> mirtel;
    runtime::Ref<runtime::Transform> sitioInstancia;
    runtime::Ref<runtime::SceneObject> instMirtel;
    int idioma = 0;
    bool desactivador = false;
    bool desactivador02 = false;
    bool desactivador03 = false;
    runtime::TimeCounter contador;
    runtime::Ref<runtime::Animator> animPantalla;

    void Start() override;
    void Update() override;
    void OnTrackableStateChanged(runtime::TargetStatus previous, runtime::TargetStatus current) override;
    // The screen was tapped: the film takes over from the narration.
    void ReproduceVideo();

    template <class V>
    void describe(V& v) {
        TargetHandler::describe(v);
        v.field("fuenteSonidoESP", fuenteSonidoESP);
        v.field("fuenteSonidoENG", fuenteSonidoENG);
        v.field("pantalla", pantalla);
        v.field("mirtel", mirtel);
        v.field("sitioInstancia", sitioInstancia);
        v.field("instMirtel", instMirtel);
        v.field("idioma", idioma);
        v.field("desactivador", desactivador);
        v.field("desactivador02", desactivador02);
        v.field("desactivador03", desactivador03);
        v.field("animPantalla", animPantalla);
    }

private:
    void showContent();
    void hideContent();
    void playNarration();
    void stopNarration();
    void showScreen(bool shown);
};

// The video player of the active object "PantallaMirtel", if there is one.
runtime::VideoPlayer* findPantallaMirtel(runtime::World& world);

}  // namespace tarvena
