#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace runtime {
class World;
}

namespace tarvena {

// How the app reads a stored setting.
enum class SettingType { Int, Float, Text };

struct StoredSetting {
    std::string_view key;
    SettingType type;
};

// Every stored setting the app reads, with the type it reads it as: what a scenario may set
// before launch. A key the app starts to read is added here.
std::span<const StoredSetting> storedSettings();
std::optional<SettingType> storedSettingType(std::string_view key);
std::string_view settingTypeName(SettingType type);

// The app's stored settings, read with 0 when absent; each write is traced ("setting Idioma=1").
int readInt(runtime::World& world, const std::string& key, int fallback = 0);
float readFloat(runtime::World& world, const std::string& key, float fallback = 0.f);
std::string readString(runtime::World& world, const std::string& key, const std::string& fallback = {});
void storeInt(runtime::World& world, const std::string& key, int value);
void storeFloat(runtime::World& world, const std::string& key, float value);

}  // namespace tarvena
