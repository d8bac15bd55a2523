#pragma once
#include <string>

namespace runtime {
class World;
}

namespace tarvena {

// The app's stored settings, read with 0 when absent; each write is traced ("setting Idioma=1").
int readInt(runtime::World& world, const std::string& key, int fallback = 0);
float readFloat(runtime::World& world, const std::string& key, float fallback = 0.f);
void storeInt(runtime::World& world, const std::string& key, int value);
void storeFloat(runtime::World& world, const std::string& key, float value);

}  // namespace tarvena
