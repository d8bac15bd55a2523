/*
 * Reaches the world and the name through the owning object, so both need an owner, while
 * setEnabled works without one.
 */
#include "platform/core/Component.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace runtime {

World& Component::world() const {
    return owner_->world();
}
const std::string& Component::name() const {
    return owner_->name();
}

void Component::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    if (owner_) owner_->world().touch();
}

}  // namespace runtime
