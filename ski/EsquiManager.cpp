/*
 * Takes a ski run from the start button to the end screen. StartGame hides the button and begins
 * the countdown in GameStart, which turns `playing` on at its end; while the flag is on, Update
 * adds frame time and rewrites the timer. FinishGame turns it off and copies the shown results to
 * the end screen. Start registers this object, which is how the skier and the marker find the flag
 * through liveEsquiManager.
 */
#include "ski/EsquiManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "app/StoredSettings.h"
#include "platform/core/World.h"
#include "ski/Respawn.h"
#include "ski/SkiMovement.h"

namespace tarvena {

namespace {
void setText(const runtime::Ref<runtime::Text>& text, std::string value) {
    if (auto* t = text.get()) t->setText(std::move(value));
}
void setActive(const runtime::Ref<runtime::SceneObject>& object, bool active) {
    if (auto* o = object.get()) o->setActive(active);
}
}  // namespace

std::string formatRunTime(double seconds, char decimalMark) {
    // A hundred million hours is past any run, and keeps the count of hundredths exact.
    const double clamped = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 3.6e11) : 0.0;
    // Splitting one rounded integer keeps the parts consistent: 125.678 s gives 12568, so 2
    // minutes, 568 / 100 = 5 seconds and 68 hundredths, "02.05.68" with a point as the decimal
    // mark.
    const long long hundredths = std::llround(clamped * 100);
    return fmt::format("{:02d}.{:02d}{}{:02d}", hundredths / 6000, hundredths % 6000 / 100, decimalMark,
                       hundredths % 100);
}

void EsquiManager::Start() {
    world().setInstance(this);
    world().device().setOrientation("landscape-left");
    if (auto* skier = world().find("EsquiadorAvance")) {
        playerScript = skier->getComponent<SkiMovement>();
        audioSource = skier->getComponent<runtime::AudioSource>();
    }
    if (auto* marker = world().find("Respawn")) respawnScript = marker->getComponent<Respawn>();
    if (auto* s = sliderSpeed.get()) s->display(storedSpeed(world()));
}

void EsquiManager::Update() {
    if (!playing) return;
    time.add(world().time());
    setText(timerText, formatRunTime(time.seconds(), world().device().decimalMark));
}

void EsquiManager::StartGame() {
    setActive(botonStart, false);
    startTask(GameStart());
}

// `playing` turns on only after four one-second waits, so the run's clock does not count the
// countdown.
runtime::Task EsquiManager::GameStart() {
    setText(start_Text, "3");
    co_await runtime::seconds(1);
    setText(start_Text, "2");
    co_await runtime::seconds(1);
    setText(start_Text, "1");
    co_await runtime::seconds(1);
    setText(start_Text, "GO!");
    co_await runtime::seconds(1);
    setActive(startText, false);
    setActive(timerObj, true);
    setActive(scoreObj, true);
    if (auto* a = playerAnim.get()) a->setEnabled(true);
    playing = true;
    if (auto* a = audioSource.get()) a->play();
}

// Copies the label texts as last drawn, so the end screen repeats the timer's last value instead
// of formatting the time again.
void EsquiManager::FinishGame() {
    playing = false;
    setActive(finalCanvas, true);
    if (auto* t = scoreText.get()) setText(fScoreText, t->text());
    if (auto* t = timerText.get()) setText(fTimeText, t->text());
    setActive(timerObj, false);
    setActive(scoreObj, false);
    if (auto* a = playerAnim.get()) a->setEnabled(false);
    if (auto* a = audioSource.get()) a->stop();
}

void EsquiManager::AddScore() {
    ++scoreCount;
    setText(scoreText, fmt::format("Puntos : {}", scoreCount));
}

void EsquiManager::SetSpeed(float _speed) {
    // A NaN or infinity is dropped before it can reach the skier, the marker or the stored
    // setting.
    if (!std::isfinite(_speed)) return;
    if (auto* p = playerScript.get()) p->speed = _speed;
    if (auto* r = respawnScript.get()) r->speed = _speed;
    storeFloat(world(), "Speed", _speed);
}

void EsquiManager::Restart() {
    world().loadScene(world().sceneName());
}

void EsquiManager::QuitGame() {
    world().loadScene(std::string(kEscenaPrincipal));
}

}  // namespace tarvena
