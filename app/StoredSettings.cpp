#include "app/StoredSettings.h"

#include <fmt/format.h>

#include "platform/core/World.h"
#include "platform/settings/SettingsStore.h"

namespace tarvena {

int readInt(runtime::World& world, const std::string& key, int fallback) {
    return world.settings().getInt(key, fallback);
}

float readFloat(runtime::World& world, const std::string& key, float fallback) {
    return world.settings().getFloat(key, fallback);
}

void storeInt(runtime::World& world, const std::string& key, int value) {
    if (world.settings().setInt(key, value)) world.trace().emit("setting", fmt::format("{}={}", key, value));
}

void storeFloat(runtime::World& world, const std::string& key, float value) {
    if (world.settings().setFloat(key, value)) world.trace().emit("setting", fmt::format("{}={:g}", key, value));
}

}  // namespace tarvena
