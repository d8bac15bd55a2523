#pragma once
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace tarvena {

// `tarvena names [SCENE]`: the objects of each scene of the build (or of one) that a scenario
// can tap, click, type into, scroll or slide, each with what it takes. A scene not in the build
// list is a usage error (2); unreadable scene files, 1.
int listSceneNames(const std::filesystem::path& scenes, const std::optional<std::string>& scene,
                   std::ostream& out, std::ostream& err);

}  // namespace tarvena
