#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/files/Result.h"

namespace runtime {

// Reads a scene file, composing the part files it includes into one description.
//
// A scene may list `"include": ["folder/part.json", ...]`, paths relative to the scene's own
// folder. A part holds "objects", "templates" and "resources" in the scene format; they join the
// scene's own in include order, so one object shared by two scenes (two builds of the same scene)
// is written once. A top-level object of a part may name `"parent": "<id>"`: it becomes the last
// child of that object of the composed scene. A resource given by several parts must be given
// the same way each time. A refused file gives "cannot read FILE: WHAT", naming the scene or part.
Result<nlohmann::json> readSceneFile(const std::filesystem::path& file);

}  // namespace runtime
