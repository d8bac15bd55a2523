/*
 * Lists, for each scene of the library, the names of its objects and the scenario inputs each name
 * can take. A NameCollector walks the parsed JSON of the scene's main file and then of its
 * variants, looks up the component types in the class registry and gathers everything in one list
 * per scene. Objects that share a name share an entry, which holds the inputs of all of them
 * together.
 */
#include "cli/SceneNames.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/SceneLibrary.h"
#include "platform/core/ScrollView.h"
#include "platform/core/Ui.h"

namespace tarvena {

namespace {

using nlohmann::json;
using Object = SceneObjectNames::Object;

class NameCollector {
public:
    NameCollector(runtime::ClassRegistry& registry, std::vector<Object>& objects)
        : registry_(registry), objects_(objects) {}

    // A list that is not an array is skipped, and an object without a name still has its children
    // walked. The suffix goes to the top level alone: a template Row with a child Label gives
    // Row(Clone) and Label.
    void objects(const json& list, std::string_view suffix) {
        if (!list.is_array()) return;
        for (const auto& o : list) {
            if (!o.is_object()) continue;
            if (auto name = o.find("name"); name != o.end() && name->is_string())
                add(name->get<std::string>() + std::string(suffix), o.value("components", json::array()));
            // A copy's children keep their names.
            if (auto children = o.find("children"); children != o.end()) objects(*children, "");
        }
    }

private:
    runtime::ClassRegistry& registry_;
    std::vector<Object>& objects_;

    void add(const std::string& name, const json& components) {
        auto known =
            std::find_if(objects_.begin(), objects_.end(), [&](const Object& o) { return o.name == name; });
        if (known == objects_.end()) known = objects_.insert(objects_.end(), Object{name, {}});
        bool collider = false, takesTaps = false;
        // The name is entered by now, so an object whose components cannot be read is still
        // listed.
        if (!components.is_array()) return;
        for (const auto& c : components) {
            // contains() must come first: on a const json, [] needs the key to exist.
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
            const runtime::ClassInfo* info = registry_.find(c["type"].get<std::string>());
            if (!info) continue;
            collider = collider || info->isCollider;
            takesTaps = takesTaps || info->handlesTaps;
            if (info == &registry_.of<runtime::Button>()) mark(*known, "click");
            if (info == &registry_.of<runtime::InputField>()) mark(*known, "type");
            if (info == &registry_.of<runtime::Scrollbar>() || info == &registry_.of<runtime::ScrollView>())
                mark(*known, "scroll");
            if (info == &registry_.of<runtime::Slider>()) mark(*known, "slider");
        }
        // The collider and the tap handler must sit on the same object, in either order; two
        // objects of one name that hold one each do not add up to a tap.
        if (collider && takesTaps) mark(*known, "tap");
    }

    static void mark(Object& object, const char* input) {
        if (std::find(object.inputs.begin(), object.inputs.end(), input) == object.inputs.end())
            object.inputs.emplace_back(input);
    }
};

}  // namespace

runtime::Result<std::vector<SceneObjectNames>> readSceneObjectNames(const std::filesystem::path& scenes,
                                                                    runtime::ClassRegistry& registry) {
    auto library = runtime::SceneLibrary::read(scenes, registry);
    if (!library) return library.error();
    return readSceneObjectNames(*library, registry);
}

runtime::Result<std::vector<SceneObjectNames>> readSceneObjectNames(const runtime::SceneLibrary& library,
                                                                    runtime::ClassRegistry& registry) {
    std::vector<SceneObjectNames> found;
    for (const auto& entry : library.entries()) {
        SceneObjectNames& scene = found.emplace_back(SceneObjectNames{entry.name, {}});
        // The collector refers to a vector inside found, so it must not outlive this turn of the
        // loop: the next emplace_back may move the scenes.
        NameCollector collector(registry, scene.objects);
        std::vector<std::filesystem::path> files{entry.file};
        for (const auto& [variant, file] : entry.variants) files.push_back(file);
        for (const auto& file : files) {
            auto read = library.parsed(file);
            // One file that fails to parse fails the whole call, and the names gathered so far are
            // dropped.
            if (!read) return read.error();
            collector.objects((*read)->value("objects", json::array()), "");
            // What a template makes is named as the copy the world makes of it.
            collector.objects((*read)->value("templates", json::array()), "(Clone)");
        }
    }
    return found;
}

}  // namespace tarvena
