#pragma once
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ClassRegistry.h"
#include "platform/core/World.h"
#include "platform/files/Result.h"

namespace runtime {

// The build list and the scene files it names, read and checked once, then built on demand.
// A scene may come in variants (the offline build) that share its name and index.
class SceneLibrary {
public:
    struct Entry {
        int index;
        std::string name;
        std::filesystem::path file;
        std::map<std::string, std::filesystem::path> variants;
    };

    // Reads "build.json" in `folder`; a refused list gives "cannot read FILE: WHAT".
    static Result<SceneLibrary> read(const std::filesystem::path& folder, const ClassRegistry& registry);

    // Chooses the variant used from now on ("" for the default).
    void setVariant(std::string variant) { variant_ = std::move(variant); }
    // Parses and checks every scene file of the list (every variant); the first refusal, if any.
    Result<void> validateAll() const;
    const Entry* find(const SceneRequest& request) const;
    // A scene file of the list as read, parts and all; each is read once.
    Result<const nlohmann::json*> parsed(const std::filesystem::path& file) const;
    const std::vector<Entry>& entries() const { return entries_; }
    // Builds the requested scene into the world; logs and returns false when it cannot.
    bool build(World& world, const SceneRequest& request) const;
    SceneBuilder builder() const {
        return [this](World& w, const SceneRequest& r) { return build(w, r); };
    }

private:
    explicit SceneLibrary(const ClassRegistry& registry) : registry_(registry) {}
    const ClassRegistry& registry_;
    std::vector<Entry> entries_;
    std::string variant_;
    mutable std::map<std::filesystem::path, nlohmann::json> parsed_;
    std::filesystem::path fileFor(const Entry& e) const;
};

// Reads a JSON file, refusing files over `maxBytes`: "cannot read FILE: REASON".
// Lists and objects within one another in a JSON file that is read: room for a scene's 64 levels
// of objects (two each: the object and its children) and their components.
inline constexpr std::size_t kMaxJsonNesting = 256;
Result<nlohmann::json> readJsonFile(const std::filesystem::path& file, std::size_t maxBytes = 16u << 20);

}  // namespace runtime
