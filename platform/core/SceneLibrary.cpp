#include "platform/core/SceneLibrary.h"

#include <algorithm>
#include <string_view>

#include "platform/core/SceneFile.h"
#include "platform/core/SceneLoader.h"
#include "platform/files/FileReader.h"

namespace runtime {

using nlohmann::json;

namespace {

// How deep the text's lists and objects nest, strings skipped: what is read is walked by code
// that recurses (the include merge, the depth check, the JSON value's own copy), so too deep a
// file is refused before it is parsed.
std::size_t nestingOf(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

Result<json> readJsonFile(const std::filesystem::path& file, std::size_t maxBytes) {
    auto text = readFile(file, maxBytes);
    if (!text) return text.error();
    if (nestingOf(*text) > kMaxJsonNesting)
        return Error{"cannot read " + file.string() + ": nesting deeper than " +
                     std::to_string(kMaxJsonNesting) + " levels"};
    // The JSON library reports a syntax error by throwing; it goes no further than here.
    try {
        return json::parse(*text);
    } catch (const json::exception& e) {
        return Error{"cannot read " + file.string() + ": not valid JSON: " + e.what()};
    }
}

// The library keeps a reference to `registry`, which must outlive it.
Result<SceneLibrary> SceneLibrary::read(const std::filesystem::path& folder, const ClassRegistry& registry) {
    auto listFile = folder / "build.json";
    auto read = readJsonFile(listFile);
    if (!read) return read.error();
    json& list = *read;
    auto bad = [&](const std::string& what) {
        return Error{"cannot read " + listFile.string() + ": " + what};
    };
    if (!list.is_object() || !list.contains("scenes") || !list["scenes"].is_array())
        return bad("expected {\"scenes\": [...]}");
    SceneLibrary library(registry);
    for (auto& s : list["scenes"]) {
        // contains() comes before each [], which on this non-const JSON would add a missing key as
        // null.
        if (!s.is_object() || !s.contains("index") || !s["index"].is_number_integer() ||
            !s.contains("name") || !s["name"].is_string() || !s.contains("file") || !s["file"].is_string())
            return bad("each scene needs \"index\", \"name\" and \"file\"");
        Entry e{
            s["index"].get<int>(), s["name"].get<std::string>(), folder / s["file"].get<std::string>(), {}};
        if (s.contains("variants")) {
            if (!s["variants"].is_object())
                return bad("\"variants\" of " + e.name + " must map names to files");
            for (auto& [k, v] : s["variants"].items()) {
                if (!v.is_string()) return bad("\"variants\" of " + e.name + " must map names to files");
                e.variants[k] = folder / v.get<std::string>();
            }
        }
        // Indexes must be unique; names need not be, and find() then returns the first in list
        // order.
        for (auto& other : library.entries_)
            if (other.index == e.index) return bad("two scenes with index " + std::to_string(e.index));
        library.entries_.push_back(std::move(e));
    }
    return library;
}

Result<const json*> SceneLibrary::parsed(const std::filesystem::path& file) const {
    // Later calls get the composed scene from memory, so changes on disk after the first
    // successful read are not seen.
    auto it = parsed_.find(file);
    if (it != parsed_.end()) return &it->second;
    auto scene = readSceneFile(file);
    if (!scene) return scene.error();
    // Map nodes stay where they are as others are added, so pointers handed out earlier remain
    // valid.
    return &parsed_.emplace(file, std::move(*scene)).first->second;
}

std::filesystem::path SceneLibrary::fileFor(const Entry& e) const {
    // An entry without the chosen variant falls back to its default file.
    auto it = e.variants.find(variant_);
    return it == e.variants.end() ? e.file : it->second;
}

Result<void> SceneLibrary::validateAll() const {
    auto check = [&](const std::filesystem::path& file) -> Result<void> {
        auto scene = parsed(file);
        if (!scene) return scene.error();
        return SceneLoader::validate(**scene, registry_, file.string());
    };
    for (auto& e : entries_) {
        if (auto checked = check(e.file); !checked) return checked;
        for (auto& [name, file] : e.variants)
            if (auto checked = check(file); !checked) return checked;
    }
    return {};
}

const SceneLibrary::Entry* SceneLibrary::find(const SceneRequest& request) const {
    // The optional is tested for presence, so index 0 counts as given; when an index is given, the
    // name is ignored.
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
    SceneLoader loader(world, registry_, file.string());
    // Set before parsing and loading, so the world already carries the new scene's name and index
    // while its objects are built.
    world.setCurrentScene(e->name, e->index);
    auto scene = parsed(file);
    if (!scene) {
        world.log().error(scene.error().message);
        return false;
    }
    if (auto loaded = loader.load(**scene); !loaded) {
        world.log().error(loaded.error().message);
        return false;
    }
    return true;
}

}  // namespace runtime
