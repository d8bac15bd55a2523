#include "platform/core/Component.h"

#include "platform/core/SceneObject.h"

namespace runtime {

World& Component::world() const { return owner_->world(); }
const std::string& Component::name() const { return owner_->name(); }

}  // namespace runtime
