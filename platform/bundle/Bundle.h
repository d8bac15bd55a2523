#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/bundle/BundleFormat.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/files/Result.h"

namespace runtime {

class World;

// A loaded content bundle: its named templates, living in the world outside the scene until
// unload(). Clones made from them are ordinary scene objects and outlive the bundle.
class Bundle {
public:
    // Checks everything before creating anything: a bad file leaves no trace of itself in the
    // world and says why, naming it by `label` ("cannot load bundle LABEL: REASON").
    static Result<std::unique_ptr<Bundle>> load(World& world, std::span<const std::uint8_t> bytes,
                                                const std::string& label, const BundleLimits& limits = {});
    ~Bundle();
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    const std::string& mainAssetName() const { return main_; }
    // Null once unloaded.
    SceneObject* mainAsset() const { return asset(main_); }
    // The template of that name, or null.
    SceneObject* asset(const std::string& name) const;
    // Frees the templates; clones stay.
    void unload();
    bool isLoaded() const { return loaded_; }

private:
    Bundle() = default;
    World* world_ = nullptr;
    std::string main_;
    std::map<std::string, Ref<SceneObject>> templates_;
    bool loaded_ = false;
};

}  // namespace runtime
