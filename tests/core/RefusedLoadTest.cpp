// A refused scene leaves the world exactly as it was: its objects, its resources (the very same
// objects under the same names) and what it traced. Each case below breaks one kind of rule in a
// description that also redefines a clip the world already has and brings new resources of every
// kind, so that a loader that applies resources before it has checked everything is caught.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "tests/support/EngineRegistry.h"
#include "tests/support/ResultOf.h"

using namespace runtime;
using nlohmann::json;

namespace {

json existing() {
    return json::parse(R"({
      "name": "Before",
      "resources": {"audio": [{"name": "audio/luna", "length": 12}]},
      "objects": [{"id": "s", "name": "Sonido", "components": [{"type": "AudioSource", "clip": {"resource": "audio/luna"}}]}]
    })");
}

// Good in itself: every fault below is applied to a copy.
json incoming() {
    return json::parse(R"({
      "name": "After",
      "resources": {
        "audio": [{"name": "audio/luna", "length": 1}, {"name": "audio/nueva", "length": 2}],
        "video": [{"name": "video/nuevo", "length": 3}],
        "materials": [{"name": "material/nuevo"}],
        "sprites": [{"name": "sprite/nuevo"}],
        "meshes": [{"name": "mesh/nuevo", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2]}]
      },
      "objects": [
        {"id": "a", "name": "Altavoz", "components": [{"type": "AudioSource", "clip": {"resource": "audio/nueva"}}],
         "children": [{"id": "h", "name": "Hijo"}]}
      ],
      "templates": [{"id": "t", "name": "Plantilla", "components": [{"type": "AudioSource"}]}]
    })");
}

struct Snapshot {
    Resources resources;
    std::size_t objects;
    std::vector<std::string> roots;
    std::vector<std::string> trace;
    bool operator==(const Snapshot&) const = default;
};

class RefusedLoad : public ::testing::Test {
protected:
    void SetUp() override {
        world.trace().addSink([this](const TraceEvent& e) { trace.push_back(Trace::formatText(e)); });
        ASSERT_TRUE(succeeded(SceneLoader(world, classes, "before.scene.json").load(existing())));
    }
    Snapshot snapshot() {
        Snapshot s{world.resources(), world.objectCount(), {}, trace};
        for (auto* r : world.roots()) s.roots.push_back(r->name());
        return s;
    }

    ClassRegistry classes = engineRegistry();
    World world;
    std::vector<std::string> trace;
};

TEST_F(RefusedLoad, EveryKindOfFaultLeavesObjectsResourcesAndTraceAsTheyWere) {
    struct Case {
        const char* fault;
        std::function<void(json&)> damage;
    } cases[] = {
        {"a bad resource after good ones",
         [](json& d) {
             d["resources"]["video"].push_back({{"name", 3}});
         }},
        {"a bad mesh",
         [](json& d) {
             d["resources"]["meshes"][0]["triangles"] = {0, 1, 7};
         }},
        {"an unknown key of an object", [](json& d) { d["objects"][0]["colour"] = "red"; }},
        {"an unknown class",
         [](json& d) {
             d["objects"][0]["components"].push_back({{"type", "Nada"}});
         }},
        {"a duplicate id", [](json& d) { d["objects"][0]["children"][0]["id"] = "a"; }},
        {"an unknown field", [](json& d) { d["objects"][0]["components"][0]["volumen"] = 1; }},
        {"an unknown resource",
         [](json& d) { d["objects"][0]["components"][0]["clip"]["resource"] = "audio/x"; }},
        {"an unknown object id",
         [](json& d) {
             d["templates"][0]["components"][0]["clip"] = {{"ref", "nadie"}};
         }},
        {"a bad template",
         [](json& d) {
             d["templates"].push_back({{"name", "Otra"}, {"active", "yes"}});
         }},
        {"a value of an unforeseen type",
         [](json& d) {
             d["objects"][0]["components"][0]["clip"] = {{"resource", 5}};
         }},
        {"an unknown key at the top", [](json& d) { d["extra"] = true; }},
    };
    // The undamaged description loads, so each refusal below is the fault's doing.
    {
        World fresh;
        ASSERT_TRUE(succeeded(SceneLoader(fresh, classes, "after.scene.json").load(existing())));
        ASSERT_TRUE(succeeded(SceneLoader(fresh, classes, "after.scene.json").load(incoming())));
        ASSERT_EQ(fresh.resources().audio("audio/luna")->length, 1);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        json d = incoming();
        c.damage(d);
        const Snapshot before = snapshot();
        auto loaded = SceneLoader(world, classes, "after.scene.json").load(d);
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error().message.rfind("cannot load after.scene.json: ", 0), 0u)
            << loaded.error().message;
        EXPECT_TRUE(snapshot() == before);
        EXPECT_EQ(world.resources().audio("audio/luna")->length, 12);
        EXPECT_EQ(world.resources().audio("audio/nueva"), nullptr);
        EXPECT_EQ(world.find("Altavoz"), nullptr);
        world.frame(1.0 / 60);
    }
}

}  // namespace
