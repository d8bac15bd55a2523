#pragma once

namespace runtime {

class ClassRegistry;

// The physics world's own components: CharacterController.
void registerPhysicsClasses(ClassRegistry& registry);

}  // namespace runtime
