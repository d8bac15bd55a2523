/*
 * Turns bundle bytes into templates that live in a world, and takes them out again. Loading
 * decodes the bytes into a checked description, then builds the objects through SceneLoader; a
 * Bundle exists only once both have succeeded. It then holds references by name, which lookups
 * resolve until unload() destroys the objects behind them.
 */
#include "platform/bundle/Bundle.h"

#include "platform/bundle/BundleCodec.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"

namespace runtime {

Result<std::unique_ptr<Bundle>> Bundle::load(World& world, std::span<const std::uint8_t> bytes,
                                             const std::string& label, const BundleLimits& limits) {
    const std::string what = "bundle " + label;
    auto description = BundleCodec::decode(bytes, limits);
    if (!description) return Error{"cannot load " + what + ": " + description.error().message};
    SceneLoader loader(world, world.classes(), what);
    if (limits.maxDepth <= 64) loader.setNestingAlreadyBounded();
    // A refused description leaves the world and its resources as they were (see SceneLoader).
    if (auto loaded = loader.load(*description); !loaded) return loaded.error();
    std::unique_ptr<Bundle> bundle(new Bundle());
    bundle->world_ = &world;
    // Read without a test because decode() has refused any description whose "main" is not a
    // non-empty text.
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
    // Cleared before the templates go, so the destructor's call after an explicit unload() does
    // nothing.
    loaded_ = false;
    for (auto& [name, ref] : templates_)
        if (SceneObject* t = ref.get()) world_->destroyImmediate(t);
    templates_.clear();
}

}  // namespace runtime
