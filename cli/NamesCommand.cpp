/*
 * Reads each scene's objects through a registry of the app's classes and prints them as an
 * indented text listing, for one scene or for all. Errors go to the other stream, and the returned
 * number is the exit status.
 */
#include "cli/NamesCommand.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/AppClasses.h"
#include "cli/Failure.h"
#include "cli/ScenarioParser.h"
#include "cli/SceneNames.h"
#include "platform/core/Trace.h"

namespace tarvena {

int listSceneNames(const std::filesystem::path& scenes, const std::optional<std::string>& scene,
                   std::ostream& out, std::ostream& err) {
    runtime::ClassRegistry registry;
    registerAppClasses(registry);
    auto found = readSceneObjectNames(scenes, registry);
    if (!found) return reportFailure(err, found.error());
    // Checked before anything is printed, so a wrong scene name leaves the output empty and the
    // error can list the names that would do.
    if (scene &&
        std::none_of(found->begin(), found->end(), [&](const auto& s) { return s.scene == *scene; })) {
        std::vector<std::string> names;
        for (const auto& s : *found) names.push_back(s.scene);
        return reportFailure(err,
                             fmt::format("names: expected a scene of the build list ({}) but found {}",
                                         fmt::join(names, ", "), shownInError(*scene)),
                             2);
    }
    for (const auto& s : *found) {
        if (scene && s.scene != *scene) continue;
        out << runtime::Trace::printable(s.scene) << "\n";
        for (const auto& object : s.objects) {
            // A scene's own name is printed even when all its objects are skipped here.
            if (object.inputs.empty()) continue;
            // As a scenario line writes it: quoted when it holds a space.
            std::string name = runtime::Trace::printable(object.name);
            if (name.find(' ') != std::string::npos) name = '"' + name + '"';
            // The name is padded to 40 columns; a longer one is not cut but pushes its inputs to
            // the right.
            out << fmt::format("  {:<40} {}\n", name, fmt::join(object.inputs, " "));
        }
    }
    return 0;
}

}  // namespace tarvena
