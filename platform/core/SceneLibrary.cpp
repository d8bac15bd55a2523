#include "platform/core/SceneLibrary.h"

#include "platform/core/SceneFile.h"
#include "platform/core/SceneLoader.h"
#include "platform/files/FileReader.h"

namespace runtime {

using nlohmann::json;

json readJsonFile(const std::filesystem::path& file, std::size_t maxBytes) {
    auto text = readFile(file, maxBytes);
    if (!text) throw SceneError(text.error().message);
    try {
        return json::parse(*text);
    } catch (const json::exception& e) {
        throw SceneError("cannot read " + file.string() + ": not valid JSON: " + e.what());
    }
}

SceneLibrary::SceneLibrary(const std::filesystem::path& folder, const ClassRegistry& registry)
    : registry_(registry) {
    auto listFile = folder / "build.json";
    json list = readJsonFile(listFile);
    auto bad = [&](const std::string& what) { throw SceneError(listFile.string() + ": " + what); };
    if (!list.is_object() || !list.contains("scenes") || !list["scenes"].is_array())
        bad("expected {\"scenes\": [...]}");
    for (auto& s : list["scenes"]) {
        if (!s.is_object() || !s.contains("index") || !s["index"].is_number_integer() ||
            !s.contains("name") || !s["name"].is_string() || !s.contains("file") || !s["file"].is_string())
            bad("each scene needs \"index\", \"name\" and \"file\"");
        Entry e{
            s["index"].get<int>(), s["name"].get<std::string>(), folder / s["file"].get<std::string>(), {}};
        if (s.contains("variants")) {
            if (!s["variants"].is_object()) bad("\"variants\" of " + e.name + " must map names to files");
            for (auto& [k, v] : s["variants"].items()) {
                if (!v.is_string()) bad("\"variants\" of " + e.name + " must map names to files");
                e.variants[k] = folder / v.get<std::string>();
            }
        }
        for (auto& other : entries_)
            if (other.index == e.index) bad("two scenes with index " + std::to_string(e.index));
        entries_.push_back(std::move(e));
    }
}

const json& SceneLibrary::parsed(const std::filesystem::path& file) const {
    auto it = parsed_.find(file);
    if (it != parsed_.end()) return it->second;
    return parsed_.emplace(file, readSceneFile(file)).first->second;
}

std::filesystem::path SceneLibrary::fileFor(const Entry& e) const {
    auto it = e.variants.find(variant_);
    return it == e.variants.end() ? e.file : it->second;
}

void SceneLibrary::validateAll() const {
    for (auto& e : entries_) {
        SceneLoader::validate(parsed(e.file), registry_, e.file.string());
        for (auto& [name, file] : e.variants) SceneLoader::validate(parsed(file), registry_, file.string());
    }
}

const SceneLibrary::Entry* SceneLibrary::find(const SceneRequest& request) const {
    for (auto& e : entries_)
        if (request.index ? e.index == *request.index : e.name == request.name) return &e;
    return nullptr;
}

bool SceneLibrary::build(World& world, const SceneRequest& request) const {
    const Entry* e = find(request);
    if (!e) {
        world.log().error(request.index ? "No scene with build index " + std::to_string(*request.index)
                                        : "No scene named " + request.name);
        return false;
    }
    auto file = fileFor(*e);
    try {
        SceneLoader loader(world, registry_, file.string());
        world.setCurrentScene(e->name, e->index);
        loader.load(parsed(file));
    } catch (const SceneError& err) {
        world.log().error(err.what());
        return false;
    }
    return true;
}

}  // namespace runtime
