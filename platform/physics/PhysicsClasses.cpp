/*
 * Makes the controller component known to the class registry under its own class name.
 */
#include "platform/physics/PhysicsClasses.h"

#include "platform/core/ClassRegistry.h"
#include "platform/physics/CharacterController.h"

namespace runtime {

void registerPhysicsClasses(ClassRegistry& r) {
    r.add<CharacterController>("CharacterController");
}

}  // namespace runtime
