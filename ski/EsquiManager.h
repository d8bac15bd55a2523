#pragma once
#include <string>

#include "platform/core/Animator.h"
#include "platform/core/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TimeCounter.h"
#include "platform/core/Ui.h"
#include "platform/core/World.h"

namespace tarvena {

class Respawn;
class SkiMovement;

// The ski scene's game controller: the countdown, the flag `playing` that everything that moves
// obeys, the run's time and score, the end screen, restart, quit and the stored speed.
class EsquiManager : public runtime::Behaviour {
public:
    static constexpr const char* kEscenaPrincipal = "01_PrincipalRA";

    bool playing = false;
    runtime::Ref<runtime::SceneObject> timerObj;
    runtime::Ref<runtime::Text> timerText;
    // Seconds of running: the scaled frame times of the frames in which `playing` was true.
    runtime::TimeCounter time;
    runtime::Ref<runtime::SceneObject> scoreObj;
    runtime::Ref<runtime::Text> scoreText;
    int scoreCount = 0;
    runtime::Ref<runtime::SceneObject> finalCanvas;
    runtime::Ref<runtime::Text> fTimeText;
    runtime::Ref<runtime::Text> fScoreText;
    runtime::Ref<runtime::Text> start_Text;
    runtime::Ref<runtime::SceneObject> startText;
    // Hidden from its press on, so that a countdown or a run cannot be started twice.
    runtime::Ref<runtime::SceneObject> botonStart;
    // The speed control; it shows the stored speed from the start.
    runtime::Ref<runtime::Slider> sliderSpeed;
    runtime::Ref<SkiMovement> playerScript;
    runtime::Ref<Respawn> respawnScript;
    runtime::Ref<runtime::Animator> playerAnim;
    runtime::Ref<runtime::AudioSource> audioSource;

    void Start() override;
    void Update() override;

    void StartGame();
    runtime::Task GameStart();
    void FinishGame();
    void AddScore();
    void SetSpeed(float _speed);
    void Restart();
    void QuitGame();

    template <class V>
    void describe(V& v) {
        v.field("playing", playing);
        v.field("timerObj", timerObj);
        v.field("timerText", timerText);
        v.field("scoreObj", scoreObj);
        v.field("scoreText", scoreText);
        v.field("finalCanvas", finalCanvas);
        v.field("fTimeText", fTimeText);
        v.field("fScoreText", fScoreText);
        v.field("start_Text", start_Text);
        v.field("startText", startText);
        v.field("botonStart", botonStart);
        v.field("sliderSpeed", sliderSpeed);
        v.field("playerScript", playerScript);
        v.field("respawnScript", respawnScript);
        v.field("playerAnim", playerAnim);
        v.field("audioSource", audioSource);
        v.method("StartGame", &EsquiManager::StartGame);
        v.method("FinishGame", &EsquiManager::FinishGame);
        v.method("AddScore", &EsquiManager::AddScore);
        v.method("SetSpeed", &EsquiManager::SetSpeed);
        v.method("Restart", &EsquiManager::Restart);
        v.method("QuitGame", &EsquiManager::QuitGame);
    }
};

// The controller of the world's current ski scene, or null once that scene is gone.
inline EsquiManager* liveEsquiManager(runtime::World& world) {
    return world.instance<EsquiManager>();
}

// Whether the run is on: a live controller says so.
inline bool skiRunning(runtime::World& world) {
    const EsquiManager* m = liveEsquiManager(world);
    return m && m->playing;
}

// The run's time as the timer shows it: whole minutes, at least two digits, a point, then the
// seconds of the minute with two digits and two decimals behind the phone's decimal mark
// ("01.05.25" for 65.254 s). Rounded to the hundredth first, so 59.996 s reads 01.00.00.
std::string formatRunTime(double seconds, char decimalMark);

}  // namespace tarvena
