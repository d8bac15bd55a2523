#include "platform/bundle/Bundle.h"

#include "platform/bundle/BundleCodec.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"

namespace runtime {

std::unique_ptr<Bundle> Bundle::load(World& world, std::span<const std::uint8_t> bytes,
                                     const std::string& label, std::string* error,
                                     const BundleLimits& limits) {
    std::string why;
    auto description = BundleCodec::decode(bytes, limits, &why);
    if (!description) {
        if (error) *error = "bundle " + label + ": " + why;
        return nullptr;
    }
    SceneLoader loader(world, world.classes(), "bundle " + label);
    if (limits.maxDepth <= 64) loader.setNestingAlreadyBounded();
    // A refused description leaves the world and its resources as they were (see SceneLoader).
    if (auto loaded = loader.load(*description); !loaded) {
        if (error) *error = loaded.error().message;
        return nullptr;
    }
    std::unique_ptr<Bundle> bundle(new Bundle());
    bundle->world_ = &world;
    bundle->main_ = (*description)["main"].get<std::string>();
    for (auto& [name, object] : loader.templatesByName()) bundle->templates_.emplace(name, object);
    bundle->loaded_ = true;
    return bundle;
}

Bundle::~Bundle() {
    unload();
}

SceneObject* Bundle::asset(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

void Bundle::unload() {
    if (!loaded_) return;
    loaded_ = false;
    for (auto& [name, ref] : templates_)
        if (SceneObject* t = ref.get()) world_->destroyImmediate(t);
    templates_.clear();
}

}  // namespace runtime
