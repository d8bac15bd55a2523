/*
 * Runs a timed scene off one counter that advances only while the target is found. The tracking
 * callbacks start and pause the media and switch the counter on and off, while Update compares it
 * with the step thresholds and fires what is due. The counter survives a loss, so the scene
 * resumes where it stopped, unless it had finished: then the loss rewinds it.
 */
#include "ar/TevrinCaldereta.h"

#include "app/GameManager.h"
#include "platform/core/World.h"

namespace tarvena {

namespace {
constexpr double kTornadoStep = 9;
constexpr double kSecondPartStep = 23;
constexpr double kVideoStep = 30;
constexpr double kFinishStep = 119;

void setAccion(runtime::World& world, bool value) {
    if (auto* gm = liveGameManager(world)) gm->accion = value;
}
}  // namespace

void TevrinCaldereta::Start() {
    if (auto* p = tornadoParticles.get()) p->stop();
    ContentTargetHandler::Start();
}

void TevrinCaldereta::OnTrackingFound() {
    if (!showUnderTarget(true)) return;
    if (auto* m = modelo.get()) m->setActive(true);
    startCounter = true;
    // Past 30 s the narration counts as over, so finding the stamp again does not replay it.
    if (!audioFinished)
        if (auto* s = audioSource.get()) s->play();
    if (auto* a = anim.get()) a->setSpeed(1.f);
    // Found after the calendar froze the scene, the timeline must run again.
    world().time().setTimeScale(1);
}

void TevrinCaldereta::OnTrackingLost() {
    if (!showUnderTarget(false)) return;
    setAccion(world(), false);
    startCounter = false;
    if (auto* s = audioSource.get()) s->pause();
    if (auto* v = videoPlayer.get()) v->pause();
    if (auto* p = tornadoParticles.get()) p->pause();
    if (auto* a = anim.get()) a->setSpeed(0.f);
    // Re-armed so Update can resume what was paused: lost at 15 s, the counter is still past 9, so
    // the particles play and accion rises again.
    playParticle = true;
    playVideo = true;
    if (finished) reset();
}

void TevrinCaldereta::reset() {
    counter.reset();
    if (auto* p = tornadoParticles.get()) p->stop();
    // The narration starts from its beginning next time, not from where it was paused.
    if (auto* s = audioSource.get()) s->stop();
    audioFinished = false;
    if (auto* a = anim.get()) a->setBool("2Part", false);
    if (auto* v = videoPlayer.get()) v->stop();
    if (auto* p = pantalla.get()) p->setActive(false);
    if (auto* m = modelo.get()) m->setActive(false);
    playVideo = true;
    finished = false;
}

void TevrinCaldereta::Update() {
    if (!startCounter) return;
    counter.add(world().time());
    if (counter.passed(kTornadoStep) && playParticle) {
        if (auto* p = tornadoParticles.get()) p->play();
        playParticle = false;
        setAccion(world(), true);
    }
    if (counter.passed(kSecondPartStep)) {
        // Must come after the tornado step: found again at 25 s, that step raises accion and this
        // clears it in the same Update.
        setAccion(world(), false);
        if (auto* a = anim.get()) a->setBool("2Part", true);
    }
    if (counter.passed(kVideoStep)) {
        audioFinished = true;
        if (playVideo) {
            if (auto* p = pantalla.get()) p->setActive(true);
            if (auto* v = videoPlayer.get()) v->play();
            playVideo = false;
        }
    }
    if (counter.passed(kFinishStep)) finished = true;
}

}  // namespace tarvena
