/*
 * Adds the gyroscope's z rate to the yaw each frame and writes a rotation with zero pitch and
 * roll, so any other tilt is lost.
 */
#include "ski/PlayerController.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "ski/SkiMovement.h"

namespace tarvena {

void PlayerController::Start() {
    world().device().gyroscope().enable();
}

void PlayerController::Update() {
    runtime::Transform& t = object().transform();
    const float turn = world().device().gyroscope().rotationRateUnbiased().z;
    const float dt = static_cast<float>(world().time().deltaTime());
    // At 1 rad/s, a frame of 0.02 s turns by -1 * 0.02 * 57.29578, about -1.15 degrees.
    const float yaw = t.eulerAngles().y + kSteering * turn * dt * SkiMovement::kDegreesPerRadian;
    t.setRotation(runtime::Transform::worldTurn({0.f, yaw, 0.f}));
}

}  // namespace tarvena
