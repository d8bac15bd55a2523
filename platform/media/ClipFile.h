#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace runtime {

// The file of a clip a scene or a bundle names ("audio/luna_es" is FOLDER/audio/luna_es.opus), or
// none for a name that would reach outside the folder (absolute, or with a ".." part).
inline std::optional<std::filesystem::path> clipFile(const std::filesystem::path& folder,
                                                     const std::string& name, const char* extension) {
    const std::filesystem::path relative(name);
    if (name.empty() || relative.is_absolute() || relative.has_root_name()) return std::nullopt;
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;
    return folder / (name + extension);
}

}  // namespace runtime
