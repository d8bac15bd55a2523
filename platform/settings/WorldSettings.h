#pragma once
#include "platform/settings/SettingsStore.h"

namespace runtime {

class World;

// The settings store the host gave the world (world.provide); throws std::logic_error when it
// gave none.
SettingsStore& settings(World& world);

}  // namespace runtime
