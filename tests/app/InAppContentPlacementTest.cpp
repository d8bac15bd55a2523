// The offline build carries in its scene the content the other build downloads in bundles: each
// object both hold stands in the same place in both, so a person sees one experience either way.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/SceneFile.h"
#include "tests/support/ResultOf.h"

namespace {

// Every named object of a scene description, in its objects and templates, with its transform
// (null when it has none: it stands where its parent does).
void collect(const nlohmann::json& objects, std::map<std::string, nlohmann::json>& into) {
    for (const auto& o : objects) {
        into[o.value("name", "")] = o.value("transform", nlohmann::json());
        if (o.contains("children")) collect(o["children"], into);
    }
}

std::map<std::string, nlohmann::json> placements(const nlohmann::json& scene) {
    std::map<std::string, nlohmann::json> found;
    for (const char* kind : {"objects", "templates"})
        if (scene.contains(kind)) collect(scene[kind], found);
    return found;
}

TEST(InAppContentPlacement, EachBundlesObjectsStandWhereTheOfflineSceneHasThem) {
    const auto root = std::filesystem::path(TARVENA_SOURCE_DIR);
    const auto offline =
        placements(valueOf(runtime::readSceneFile(root / "scenes/01_PrincipalRA.offline.scene.json")));
    for (const char* bundle : {"luna", "catedral", "calendario", "magdalena"}) {
        SCOPED_TRACE(bundle);
        std::size_t shared = 0;
        for (const auto& [name, transform] : placements(
                 valueOf(runtime::readSceneFile(root / "content" / (std::string(bundle) + ".json"))))) {
            auto inApp = offline.find(name);
            if (inApp == offline.end()) continue;  // the bundle's own root, its loading marks
            EXPECT_EQ(inApp->second, transform) << name;
            ++shared;
        }
        EXPECT_GT(shared, 0u) << "no object of the bundle is in the offline scene";
    }
}

}  // namespace
