#include "ski/SkiMovement.h"

#include "app/StoredSettings.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/ControllerHit.h"
#include "platform/physics/PhysicsWorld.h"
#include "ski/EsquiManager.h"
#include "ski/Respawn.h"

namespace tarvena {

float storedSpeed(runtime::World& world) {
    return readFloat(world, "Speed", SkiMovement::kDefaultSpeed);
}

float SkiMovement::pitchFor(const glm::vec3& groundNormal) {
    return groundNormal.y < kSteepNormalY ? kSteepPitch : 0.f;
}

void SkiMovement::Start() {
    world().device().gyroscope().enable();
    controller = object().getComponent<runtime::CharacterController>();
    speed = storedSpeed(world());
    audioSource = object().getComponent<runtime::AudioSource>();
    setDown(false);
}

void SkiMovement::setDown(bool down) {
    caido = down;
    if (auto* b = botonPlayAgain.get()) b->setActive(down);
}

void SkiMovement::Update() {
    if (!skiRunning(world())) return;
    runtime::Transform& t = object().transform();
    const float dt = static_cast<float>(world().time().deltaTime());

    // Backwards along its own forward axis, sinking at a constant pace; the controller resolves
    // what it meets.
    const glm::vec3 forward = t.rotation() * glm::vec3(0.f, 0.f, 1.f);
    const glm::vec3 motion = -forward * (speed * dt) - glm::vec3(0.f, 1.f, 0.f) * (gravedad * dt);
    auto* c = controller.get();
    if (c) c->move(motion);

    // Steered and leaned only over ground. The ray seeks the ground: triggers are no ground.
    runtime::PhysicsWorld* physics = world().service<runtime::PhysicsWorld>();
    runtime::RaycastHit ground;
    // Measured from the skier's position: a height of 2 and a factor of 1 reach 1 unit down.
    // Without a controller the reach is 0. When the ray finds no ground, the skier keeps its last
    // rotation.
    const float reach = (c ? c->height : 0.f) * 0.5f * slopeForceRayLenght;
    if (physics && physics->raycast(world(), t.position(), {0.f, -1.f, 0.f}, reach, ground, false)) {
        const float turn = world().device().gyroscope().rotationRateUnbiased().z;
        const float yaw = t.eulerAngles().y + kSteering * turn * dt * kDegreesPerRadian;
        xRotation = ground.normal;
        // Turned and leaned in one: nothing looks at the skier between the two.
        t.setRotation(runtime::Transform::worldTurn({pitchFor(xRotation), yaw, 0.f}));
    }

    // Back up to the chosen pace after a fall, at one unit per second.
    if (speed < storedSpeed(world())) {
        // From 5 to a stored 10 this takes about five seconds. The test comes before the step, so
        // the speed can pass the stored value by less than one `dt`.
        speed += dt;
        if (auto* marker = respawn.get())
            if (auto* r = marker->getComponent<Respawn>()) r->speed += dt;
    }
}

void SkiMovement::OnTriggerEnter(runtime::Collider& other) {
    EsquiManager* manager = liveEsquiManager(world());
    if (!manager) return;
    const std::string& tag = other.object().tag();
    if (tag == "Finish") {
        manager->FinishGame();
        // The run is over, fallen or not: nothing goes on from the marker after the end screen.
        setDown(false);
    } else if (tag == "Score") {
        manager->AddScore();
    }
}

void SkiMovement::OnControllerColliderHit(const runtime::ControllerHit& hit) {
    if (!hit.collider || hit.collider->object().tag() != "Obstaculo") return;
    if (auto* a = animator.get()) a->setTrigger("Caida2");
    if (EsquiManager* manager = liveEsquiManager(world())) manager->playing = false;
    setDown(true);
    if (auto* a = audioSource.get()) {
        a->stop();
        a->playOneShot(clip);
    }
}

void SkiMovement::PlayAgain() {
    if (!caido) return;
    setDown(false);
    runtime::Transform& t = object().transform();
    if (auto* marker = respawn.get()) t.setPosition(marker->transform().position());
    t.setRotation(runtime::Transform::worldTurn({0.f, 180.f, 0.f}));
    speed = kSpeedAfterFall;
    if (auto* marker = respawn.get())
        if (auto* r = marker->getComponent<Respawn>()) r->speed = kSpeedAfterFall;
    if (EsquiManager* manager = liveEsquiManager(world())) manager->playing = true;
    if (auto* a = audioSource.get()) a->play();
}

}  // namespace tarvena
