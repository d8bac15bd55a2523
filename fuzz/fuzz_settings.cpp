// A settings file of any content: opening it must never crash, and whatever the store accepts must survive
// being written out and read back bit for bit.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz/ScratchFolder.h"
#include "platform/settings/SettingsCodec.h"
#include "platform/settings/SettingsStore.h"

namespace {

const std::filesystem::path& folder() {
    return fuzzing::scratchFolder("settings");
}

// Variant equality alone would be wrong for floats: NaN differs from itself, and 0.0 equals -0.0.
// Here any NaN matches any other NaN, while other floats must agree in every bit, so 0.0 coming
// back as -0.0 fails.
bool sameValue(const runtime::SettingsValue& a, const runtime::SettingsValue& b) {
    if (a.index() != b.index()) return false;
    if (auto f = std::get_if<float>(&a)) {
        float g = std::get<float>(b);
        if (std::isnan(*f)) return std::isnan(g);
        return std::memcmp(f, &g, sizeof g) == 0;
    }
    return a == b;
}

void checkRoundTrip(std::string_view bytes) {
    auto decoded = runtime::SettingsCodec::decode(bytes);
    // Refusing the bytes is a valid outcome; once they are accepted, a failure to encode or decode
    // again aborts.
    if (!decoded) return;
    auto encoded = runtime::SettingsCodec::encode(*decoded);
    if (!encoded) std::abort();
    auto again = runtime::SettingsCodec::decode(*encoded);
    // Equal sizes plus the lookup of each key below also rule out extra keys: {a, b} coming back
    // as {a, b, c} stops here.
    if (!again || again->size() != decoded->size()) std::abort();
    for (const auto& [key, value] : *decoded) {
        auto it = again->find(key);
        if (it == again->end() || !sameValue(value, it->second)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkRoundTrip(bytes);

    const auto file = folder() / "settings.json";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the store opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(size));
    {
        runtime::SettingsStore store(file);
        for (const char* key : {"Idioma", "Inicio", "Sesiones", "Valorado", "Speed", ""}) {
            (void)store.getInt(key, 7);
            (void)store.getFloat(key, 7.f);
            (void)store.getString(key, "x");
            (void)store.has(key);
        }
        // A rejected file is kept aside, never left where the next write would replace it.
        if (!store.loaded() && std::filesystem::exists(file)) std::abort();
    }
    // Only the contents go: scratchFolder creates the folder once per process, and the next input
    // must not meet this one's files.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        std::filesystem::remove_all(entry, ignored);
    return 0;
}
