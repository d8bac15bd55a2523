#pragma once
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Scenario.h"
#include "platform/files/Result.h"

namespace tarvena {

// The names a scenario may use that the app's packaged files decide.
struct ScenarioNames {
    std::vector<std::string> targets;  // the tracker's dataset
    std::vector<std::string> scenes;   // the build list
    std::set<std::string> objects;     // every object the build's scenes hold (`tarvena names`)
};

// Checks what parsing alone cannot: every target in the tracker's dataset, the scene in the
// build list, every object tapped, clicked or typed into one a scene holds, every setting one
// the app reads, of the type it reads it as. A refusal is the first
// problem in file order ("cannot play FILE: line N: expected ... but found ...").
runtime::Result<void> checkScenario(const Scenario& scenario, std::string_view fileName,
                                    const ScenarioNames& names);

}  // namespace tarvena
