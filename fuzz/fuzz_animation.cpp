// Animation clips and controllers in a scene description: refused with a reason or built, and
// then played for some frames with their parameters stirred; nothing crashes or spins.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/core/Animator.h"
#include "platform/core/LegacyAnimation.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const runtime::ClassRegistry registry = [] {
        runtime::ClassRegistry r;
        runtime::registerEngineClasses(r);
        return r;
    }();
    auto scene = nlohmann::json::parse(data, data + size, nullptr, false);
    if (scene.is_discarded()) return 0;
    runtime::World world;
    auto loaded = runtime::SceneLoader(world, registry, "fuzz.scene.json").load(scene);
    if (!loaded) {
        if (loaded.error().message.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    std::vector<runtime::Animator*> animators;
    for (auto* root : world.roots()) {
        for (auto* a : root->getComponentsInChildren<runtime::Animator>(true)) animators.push_back(a);
        for (auto* l : root->getComponentsInChildren<runtime::LegacyAnimation>(true)) l->play();
    }
    for (int frame = 0; frame < 40; ++frame) {
        for (auto* a : animators) {
            if (!a->isAlive() || !a->controller) continue;
            for (const auto& p : a->controller->parameters) {
                const int v = (frame * 7 + static_cast<int>(p.name.size())) % 4;
                a->setInteger(p.name, v);
                if (v == 3) a->setTrigger(p.name);
            }
        }
        world.frame(frame % 5 == 0 ? 0.7 : 1.0 / 30);
    }
    return 0;
}
