/*
 * Traces real changes of a collider's enabled flag; setting the same value again leaves no entry.
 */
#include "platform/core/Collider.h"

#include "platform/core/World.h"

namespace runtime {

void Collider::setEnabled(bool e) {
    if (e == enabled()) return;
    Component::setEnabled(e);
    world().trace().emit("collider", object().name(), {bare("enabled", e)});
}

}  // namespace runtime
