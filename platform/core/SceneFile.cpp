/*
 * Turns a scene and the parts it lists into one JSON description, so the loader needs no notion of
 * includes. readSceneFile takes the include list out of the scene, then for each entry in turn
 * checks the path, reads the part and merges it into the scene in memory. Order matters: a part
 * can hang objects only under hosts that are already merged. The first fault ends the read, and no
 * partly composed scene is returned.
 */
#include "platform/core/SceneFile.h"

#include <string>

#include "platform/core/SceneLibrary.h"

namespace runtime {

using nlohmann::json;

namespace {

constexpr std::size_t kMaxParts = 64;

Error fail(const std::filesystem::path& file, const std::string& what) {
    return Error{"cannot read " + file.string() + ": " + what};
}

// The object with `id` anywhere in `objects`, or null.
json* findById(json& objects, const std::string& id) {
    if (!objects.is_array()) return nullptr;
    // Depth first, so an object's descendants are searched before its next sibling, and the first
    // match wins. The pointer is good only until a list holding the object grows.
    for (auto& o : objects) {
        if (!o.is_object()) continue;
        if (auto it = o.find("id");
            it != o.end() && it->is_string() && it->get_ref<const std::string&>() == id)
            return &o;
        if (auto it = o.find("children"); it != o.end())
            if (json* found = findById(*it, id)) return found;
    }
    return nullptr;
}

// A part names files beside the scene, never outside its folder.
Result<std::filesystem::path> partPath(const std::filesystem::path& scene, const json& entry) {
    if (!entry.is_string()) return fail(scene, "each \"include\" entry must be a file name");
    std::filesystem::path relative(entry.get<std::string>());
    if (relative.empty() || relative.is_absolute())
        return fail(scene, "include " + relative.string() + ": not a relative path");
    // The path is judged piece by piece as written: "a/../b.json" is refused although it would end
    // up inside the folder.
    for (const auto& piece : relative)
        if (piece == "..") return fail(scene, "include " + relative.string() + ": leaves the scene folder");
    return scene.parent_path() / relative;
}

Result<void> addResources(json& into, const json& from, const std::filesystem::path& part) {
    if (!from.is_object()) return fail(part, "\"resources\" must be an object");
    for (auto& [kind, list] : from.items()) {
        if (!list.is_array()) return fail(part, "resources." + kind + ": expected a list");
        // For a kind not met before, operator[] adds a null, which the next line makes an empty
        // list.
        json& target = into[kind];
        if (!target.is_array()) target = json::array();
        for (const auto& entry : list) {
            // Entries match by "name" and must then be equal in full: {"name": "wind", "length":
            // 3} given twice is kept once, but with length 4 the second time it is refused.
            const json* same = nullptr;
            if (entry.is_object() && entry.contains("name"))
                for (const auto& known : target)
                    if (known.is_object() && known.value("name", json()) == entry["name"]) same = &known;
            if (!same) {
                target.push_back(entry);
            } else if (*same != entry) {
                return fail(part, "resources." + kind + ": " + entry["name"].dump() +
                                      " is given differently elsewhere");
            }
        }
    }
    return {};
}

Result<void> addPart(json& scene, const json& part, const std::filesystem::path& file) {
    if (!part.is_object()) return fail(file, "a scene part must be a JSON object");
    for (auto& [key, value] : part.items()) {
        if (key == "resources") {
            if (auto added = addResources(scene["resources"], value, file); !added) return added;
        } else if (key == "templates") {
            if (!value.is_array()) return fail(file, "\"templates\" must be a list");
            for (const auto& t : value) scene["templates"].push_back(t);
        } else if (key == "objects") {
            if (!value.is_array()) return fail(file, "\"objects\" must be a list");
            for (auto object : value) {
                auto parent = object.is_object() ? object.find("parent") : object.end();
                if (!object.is_object() || parent == object.end()) {
                    // An entry that is no object is passed on as it is; createTree refuses it
                    // later.
                    scene["objects"].push_back(std::move(object));
                    continue;
                }
                if (!parent->is_string()) return fail(file, "\"parent\" must be an object id");
                // A copy, since the erase below destroys the string. "parent" itself must go
                // because createTree refuses keys it does not know.
                const std::string id = parent->get<std::string>();
                object.erase("parent");
                // Objects earlier in the same part are already merged, so they can be hosts too.
                json* host = findById(scene["objects"], id);
                if (!host) return fail(file, "\"parent\": no object with id " + id + " before this part");
                (*host)["children"].push_back(std::move(object));
            }
        } else {
            return fail(file, key + ": unknown key in a scene part");
        }
    }
    return {};
}

}  // namespace

Result<json> readSceneFile(const std::filesystem::path& file) {
    auto read = readJsonFile(file);
    if (!read) return read;
    json scene = std::move(*read);
    if (!scene.is_object()) return scene;  // the loader names what is wrong with it
    auto include = scene.find("include");
    if (include == scene.end()) return scene;
    if (!include->is_array()) return fail(file, "\"include\" must be a list of files");
    if (include->size() > kMaxParts) return fail(file, "more than " + std::to_string(kMaxParts) + " parts");
    // Moved out before the erase, which would otherwise destroy the list. An "include" key left in
    // the scene would be refused by SceneLoader::build.
    const json parts = std::move(*include);
    scene.erase("include");
    if (!scene.contains("objects")) scene["objects"] = json::array();
    for (const auto& entry : parts) {
        auto path = partPath(file, entry);
        if (!path) return path.error();
        auto part = readJsonFile(*path);
        if (!part) return part;
        // One level only, so parts cannot include each other in a circle.
        if (part->is_object() && part->contains("include"))
            return fail(*path, "a scene part cannot include others");
        if (auto added = addPart(scene, *part, *path); !added) return added.error();
    }
    return scene;
}

}  // namespace runtime
