#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/ClassRegistry.h"
#include "platform/core/SceneLibrary.h"
#include "platform/files/Result.h"

namespace tarvena {

// The objects of one scene of the build list (all its variants) a scenario can name, as its
// files describe them: the objects themselves and the copies its templates make ("X(Clone)").
struct SceneObjectNames {
    struct Object {
        std::string name;
        // What a scenario can do to it: "tap" (a collider and a behaviour that takes taps),
        // "click" (a button), "type" (an input field), "scroll" (a scroll bar), "slider".
        std::vector<std::string> inputs;
    };
    std::string scene;
    std::vector<Object> objects;  // every named object, in file order, each name once
};

// Reads the build list in `scenes` and every scene file it names; the registry knows the
// classes the files name. A refused file gives "cannot read FILE: WHAT".
runtime::Result<std::vector<SceneObjectNames>> readSceneObjectNames(const std::filesystem::path& scenes,
                                                                    runtime::ClassRegistry& registry);
// The same from a build list already read, and its scene files as it read them.
runtime::Result<std::vector<SceneObjectNames>> readSceneObjectNames(const runtime::SceneLibrary& library,
                                                                    runtime::ClassRegistry& registry);

}  // namespace tarvena
