#pragma once
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Resources.h"
#include "platform/files/Result.h"

namespace runtime {

class World;
class SceneObject;
struct Mesh;

// Builds objects, templates and resources from the JSON description of a scene. A refused
// description says why, naming the file, the object and the field ("cannot load FILE: object O:
// field F: WHAT"), and leaves the world as it was: the objects built so far are taken back before
// they ever wake, and its resources reach the world only once the whole description is accepted.
class SceneLoader {
public:
    SceneLoader(World& world, const ClassRegistry& registry, std::string fileName)
        : world_(world), registry_(registry), file_(std::move(fileName)) {}

    using IdMap = std::unordered_map<std::string, SceneObject*>;

    // Adds the scene's objects and templates; Awake runs once all are in place.
    Result<void> load(const nlohmann::json& scene);
    // Checks a description without keeping anything of it.
    static Result<void> validate(const nlohmann::json& scene, const ClassRegistry& registry,
                                 const std::string& fileName);

    // For a description whose reader already refused nesting past 64 levels (the bundle
    // decoder does while decoding), so load() need not walk the whole tree again for it.
    void setNestingAlreadyBounded() { nestingBounded_ = true; }

    // Named templates ("name" of each entry of "templates"); bundles look their assets up here.
    const std::map<std::string, SceneObject*>& templatesByName() const { return templates_; }

private:
    World& world_;
    const ClassRegistry& registry_;
    std::string file_;
    bool nestingBounded_ = false;
    IdMap ids_;
    std::map<std::string, SceneObject*> templates_;
    std::vector<SceneObject*> created_;
    std::size_t objectCount_ = 0;
    Resources staged_;  // the description's resources, until it is accepted
    struct Pending;
    void loadResources(const nlohmann::json& resources);
    std::shared_ptr<const Mesh> readMesh(const nlohmann::json& entry, std::string name) const;
    // A model file's mesh and material, both under the entry's name.
    void readModel(const nlohmann::json& entry, std::string name);
    // A sprite with its picture when the entry names a file and the world can read it.
    std::shared_ptr<const Sprite> readSprite(const nlohmann::json& entry, std::string name) const;
    void build(const nlohmann::json& scene);
    void abandon();
    SceneObject* createTree(const nlohmann::json& node, SceneObject* parent, bool isTemplate,
                            std::vector<Pending>& pending);
    [[noreturn]] void fail(const std::string& object, const std::string& field,
                           const std::string& what) const;
};

}  // namespace runtime
