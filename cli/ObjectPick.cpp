#include "cli/ObjectPick.h"

#include <cmath>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <optional>

#include "platform/core/Collider.h"
#include "platform/core/ImageTarget.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ScreenView.h"

namespace tarvena {

namespace {

// The found target whose content `object` was drawn as (null: content under no target), or
// nothing when it was not drawn at all, being under a target that was not found.
std::optional<const runtime::SceneObject*> drawnAs(const runtime::render::ScreenView& view,
                                                   const runtime::SceneObject& object) {
    for (const runtime::SceneObject* o = &object; o; o = o->parent()) {
        for (const auto& placed : view.placed)
            if (placed.target.get() == o) return o;
        if (o->getComponent<runtime::ImageTarget>()) return std::nullopt;
    }
    return nullptr;
}

}  // namespace

runtime::SceneObject* objectUnder(runtime::World& world, const runtime::render::ScreenView& view, float x,
                                  float y) {
    auto* physics = world.service<runtime::PhysicsWorld>();
    if (!physics || !view.hasCamera || view.width <= 0 || view.height <= 0) return nullptr;
    const auto seen = view.through(x, y);
    runtime::SceneObject* nearest = nullptr;
    float nearestDistance = std::numeric_limits<float>::infinity();
    // The ray taken back into the world the colliders are in, once for each way content was placed.
    auto look = [&](const glm::mat4& shown, const runtime::SceneObject* target) {
        const glm::mat4 back = glm::inverse(shown);
        const glm::vec3 from(back * glm::vec4(seen.from, 1.f)), to(back * glm::vec4(seen.to, 1.f));
        const float length = glm::length(to - from);
        if (!std::isfinite(length) || !(length > 0.f)) return;
        runtime::RaycastHit hit;
        const auto mine = [&](const runtime::Collider& c) {
            const auto as = drawnAs(view, c.object());
            return as && *as == target;
        };
        if (!physics->raycast(world, from, to - from, length, hit, false, mine)) return;
        const float distance = glm::length(glm::vec3(shown * glm::vec4(hit.point, 1.f)) - seen.from);
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = &hit.collider->object();
        }
    };
    look(glm::mat4(1.f), nullptr);
    for (const auto& placed : view.placed)
        if (const runtime::SceneObject* target = placed.target.get()) look(placed.shown, target);
    return nearest;
}

}  // namespace tarvena
