#pragma once
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// A clip a scene or a content bundle's description names, with the length it declares.
struct DeclaredClip {
    std::string name;  // "audio/luna_es"
    double length = 0;
    std::string declaredIn;
};

// Every clip of the kind ("audio" or "video") declared in the scenes and content descriptions.
inline std::vector<DeclaredClip> declaredClips(const std::string& kind) {
    std::vector<DeclaredClip> clips;
    const std::filesystem::path root(TARVENA_SOURCE_DIR);
    for (const char* folder : {"scenes", "content"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            const auto json = nlohmann::json::parse(in, nullptr, false);
            if (!json.is_object()) continue;
            const auto resources = json.value("resources", json);
            if (!resources.is_object() || !resources.contains(kind)) continue;
            for (const auto& clip : resources[kind])
                clips.push_back(
                    {clip.at("name"), clip.at("length"), entry.path().lexically_relative(root).string()});
        }
    }
    return clips;
}
