#include "platform/core/ClassRegistry.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsClasses.h"

namespace runtime {

void registerPhysicsClasses(ClassRegistry& r) { r.add<CharacterController>("CharacterController"); }

}  // namespace runtime
