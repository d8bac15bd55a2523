/*
 * Lists the app's settings with their types and wraps the world's settings store for the rest of
 * the app. Reads pass key and fallback straight through; writes log a failure and emit a trace
 * event only on success. The read and store functions do not consult the table, so a key's type
 * there and the function used for it must be kept in agreement by hand.
 */
#include "app/StoredSettings.h"

#include <fmt/format.h>

#include "platform/core/World.h"
#include "platform/settings/WorldSettings.h"

namespace tarvena {

namespace {
// A key without a row here is unknown to storedSettingType, even if it can be read and stored.
constexpr StoredSetting kStoredSettings[] = {
    {"Idioma", SettingType::Int},
    {"Inicio", SettingType::Int},
    {"Sesiones", SettingType::Int},
    {"Valorado", SettingType::Int},
    {"Speed", SettingType::Float},
    // The web addresses the app opens (app/LinkAddresses.h).
    {"EnlaceFilatelia", SettingType::Text},
    {"EnlaceTarvena", SettingType::Text},
    {"EnlaceApp", SettingType::Text},
    {"EnlaceMirtel", SettingType::Text},
    {"EnlaceStoreAndroid", SettingType::Text},
    {"EnlaceStoreIphone", SettingType::Text},
    {"EnlaceStoreIphoneGeneral", SettingType::Text},
};
}  // namespace

// The span points into the constant table, so it stays valid for the whole run.
std::span<const StoredSetting> storedSettings() {
    return kStoredSettings;
}

// Scans the table for an exact, case-sensitive match; an unlisted key gives nullopt.
std::optional<SettingType> storedSettingType(std::string_view key) {
    for (const auto& s : kStoredSettings)
        if (s.key == key) return s.type;
    return std::nullopt;
}

// The names carry their article, ready to be put into a sentence.
std::string_view settingTypeName(SettingType type) {
    switch (type) {
        case SettingType::Int:
            return "an integer";
        case SettingType::Float:
            return "a number";
        case SettingType::Text:
            return "a \"text\"";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

int readInt(runtime::World& world, const std::string& key, int fallback) {
    return runtime::settings(world).getInt(key, fallback);
}

float readFloat(runtime::World& world, const std::string& key, float fallback) {
    return runtime::settings(world).getFloat(key, fallback);
}

std::string readString(runtime::World& world, const std::string& key, const std::string& fallback) {
    return runtime::settings(world).getString(key, fallback);
}

// Returns nothing, so callers carry on in the same way whether or not the value was saved.
void storeInt(runtime::World& world, const std::string& key, int value) {
    if (auto stored = runtime::settings(world).setInt(key, value); !stored)
        world.log().error(stored.error().message);
    else
        world.trace().emit("setting", key, {runtime::valueOfSubject(std::int64_t{value})});
}

// The trace gets the float widened to double, so 0.1f is passed on as about 0.1000000015.
void storeFloat(runtime::World& world, const std::string& key, float value) {
    if (auto stored = runtime::settings(world).setFloat(key, value); !stored)
        world.log().error(stored.error().message);
    else
        world.trace().emit("setting", key, {runtime::valueOfSubject(static_cast<double>(value))});
}

}  // namespace tarvena
