#pragma once
#include <glm/vec3.hpp>
#include <memory>
#include <string_view>

#include "platform/core/Animator.h"
#include "platform/core/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/CharacterController.h"

namespace tarvena {

// The skier: runs backwards along its own forward axis at `speed` and sinks at `gravedad`
// through its character controller, is steered by turning the phone, leans into steep ground,
// scores at gates, ends the run at the finish and falls at obstacles.
class SkiMovement : public runtime::Behaviour {
public:
    // Ground whose normal leans further from the vertical than this (about 18.19 degrees) is steep.
    static constexpr float kSteepNormalY = 0.95f;
    static constexpr float kSteepPitch = -22.f;
    static constexpr float kSteering = -1.5f;
    static constexpr float kDegreesPerRadian = 57.29578f;
    static constexpr float kDefaultSpeed = 10.f;
    static constexpr float kSpeedAfterFall = 5.f;

    float speed = kDefaultSpeed;
    float gravedad = 0.f;
    runtime::Ref<runtime::CharacterController> controller;
    runtime::Ref<runtime::Animator> animator;
    float slopeForceRayLenght = 1.f;
    glm::vec3 xRotation{0.f};
    runtime::Ref<runtime::SceneObject> respawn;
    runtime::Ref<runtime::AudioSource> audioSource;
    std::shared_ptr<const runtime::AudioClip> clip;
    // The "Play again" button: shown only while the skier lies where it fell.
    runtime::Ref<runtime::SceneObject> botonPlayAgain;
    // Down after a fall, until PlayAgain (or the finish) stands it up.
    bool caido = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(runtime::Collider& other) override;
    void OnControllerColliderHit(const runtime::ControllerHit& hit) override;
    static constexpr std::string_view triggerTags[] = {"Finish", "Score"};
    // Goes on from the marker after a fall; at any other moment it does nothing.
    void PlayAgain();

    // The lean on ground of that normal: level on gentle ground, pitched down on steep ground.
    // A normal of exactly 0.95 is gentle.
    static float pitchFor(const glm::vec3& groundNormal);

    template <class V>
    void describe(V& v) {
        v.field("speed", speed);
        v.field("gravedad", gravedad);
        v.field("controller", controller);
        v.field("animator", animator);
        v.field("slopeForceRayLenght", slopeForceRayLenght);
        v.field("xRotation", xRotation);
        v.field("respawn", respawn);
        v.field("audioSource", audioSource);
        v.field("clip", clip);
        v.field("botonPlayAgain", botonPlayAgain);
        v.method("PlayAgain", &SkiMovement::PlayAgain);
    }

private:
    void setDown(bool down);
};

// The cruising speed the player chose, or the default when none is stored.
float storedSpeed(runtime::World& world);

}  // namespace tarvena
