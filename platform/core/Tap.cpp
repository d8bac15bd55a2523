/*
 * Delivers a tap in two passes: live handlers are gathered first, then called.
 */
#include "platform/core/Tap.h"

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Collider.h"
#include "platform/core/SceneObject.h"

namespace runtime {

bool tap(SceneObject& object) {
    auto* collider = object.getComponent<Collider>();
    if (!collider || !collider->enabled()) return false;
    // Handlers may change the component list, so it isn't walked during calls; a dead target's Ref
    // gives null.
    std::vector<Ref<Behaviour>> handlers;
    for (auto& c : object.components())
        if (c->isAlive() && c->classInfo().handlesTaps)
            handlers.emplace_back(static_cast<Behaviour*>(c.get()));
    for (auto& h : handlers)
        if (Behaviour* b = h.get(); b && b->enabled()) b->OnTap();
    // True even when no behaviour handled it.
    return true;
}

}  // namespace runtime
