/*
 * Sets the position to the target's plus `offset`; without a target nothing moves.
 */
#include "ski/FollowCamera.h"

#include "platform/core/SceneObject.h"

namespace tarvena {

void FollowCamera::LateUpdate() {
    if (auto* t = target.get()) object().transform().setPosition(t->position() + offset);
}

}  // namespace tarvena
