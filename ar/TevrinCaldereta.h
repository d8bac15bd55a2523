#pragma once
#include "ar/ContentTargetHandler.h"
#include "platform/core/Animator.h"
#include "platform/core/AudioSource.h"
#include "platform/core/ParticleSystem.h"
#include "platform/core/TimeCounter.h"
#include "platform/core/VideoPlayer.h"

namespace tarvena {

// The two-part stamp, whose content is in the scene: a two-minute timeline that counts while
// the stamp is found (narration and model; the particle tornado and the stamp tornado from 9 s
// to 23 s; the model's second part from 23 s; the film from 30 s; finished past 119 s). Any
// report that does not find the stamp pauses it all, and after the finish resets it.
class TevrinCaldereta : public ContentTargetHandler {
public:
    runtime::Ref<runtime::SceneObject> modelo;
    runtime::Ref<runtime::Animator> anim;
    runtime::Ref<runtime::SceneObject> pantalla;
    runtime::Ref<runtime::VideoPlayer> videoPlayer;
    runtime::Ref<runtime::AudioSource> audioSource;
    bool audioFinished = false;
    runtime::Ref<runtime::ParticleSystem> tornadoParticles;
    bool playParticle = true;
    bool playVideo = true;
    bool startCounter = false;
    runtime::TimeCounter counter;
    bool finished = false;

    void Start() override;
    void Update() override;
    void OnTrackingFound() override;
    void OnTrackingLost() override;

    template <class V>
    void describe(V& v) {
        ContentTargetHandler::describe(v);
        v.field("modelo", modelo);
        v.field("anim", anim);
        v.field("pantalla", pantalla);
        v.field("videoPlayer", videoPlayer);
        v.field("audioSource", audioSource);
        v.field("audioFinished", audioFinished);
        v.field("tornadoParticles", tornadoParticles);
        v.field("playParticle", playParticle);
        v.field("playVideo", playVideo);
        v.field("startCounter", startCounter);
        v.field("finished", finished);
    }

private:
    void reset();
};

}  // namespace tarvena
