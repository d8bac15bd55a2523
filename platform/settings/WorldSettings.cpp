/*
 * Turns the world's nullable service lookup into a reference, so callers need no null check.
 */
#include "platform/settings/WorldSettings.h"

#include <stdexcept>

#include "platform/core/World.h"

namespace runtime {

SettingsStore& settings(World& world) {
    auto* store = world.service<SettingsStore>();
    if (!store) throw std::logic_error("this world was given no settings store");
    return *store;
}

}  // namespace runtime
