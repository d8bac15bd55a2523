// Scene files: any bytes are either refused with a reason or built; nothing crashes.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "app/AppClasses.h"
#include "platform/core/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const runtime::ClassRegistry registry = [] {
        runtime::ClassRegistry r;
        tarvena::registerAppClasses(r);
        return r;
    }();
    auto scene = nlohmann::json::parse(data, data + size, nullptr, false);
    if (scene.is_discarded()) return 0;
    auto checked = runtime::SceneLoader::validate(scene, registry, "fuzz.scene.json");
    if (!checked && checked.error().message.empty()) __builtin_trap();  // a refusal always says why
    return 0;
}
