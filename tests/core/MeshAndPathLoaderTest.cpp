/*
 * Loads one small scene, a floor mesh and a path above it, first intact and then with one fault at
 * a time. Every fault is made in a new copy of the same JSON, and the first test shows that the
 * intact scene loads, so a refusal comes from the edit alone. A refused load must give the
 * expected text and leave its world without objects.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "platform/core/Collider.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/SplinePath.h"
#include "platform/core/World.h"
#include "tests/support/EngineRegistry.h"
#include "tests/support/ResultOf.h"

using namespace runtime;
using nlohmann::json;

namespace {

// A floor of two triangles and a path over it.
json courseScene() {
    return json::parse(R"({
      "name": "Course",
      "objects": [
        {"id": "g", "name": "Suelo", "components": [{"type": "Collider", "shape": "mesh", "mesh": {"resource": "mesh/suelo"}}]},
        {"id": "p", "name": "Camino", "transform": {"position": [0, 1, 0]},
         "components": [{"type": "SplinePath", "points": [[0, 0, 0], [0, 0, 10]], "closed": false}]}
      ],
      "resources": {"meshes": [{"name": "mesh/suelo", "vertices": [[-1, 0, 0], [1, 0, 0], [1, 0, 10], [-1, 0, 10]],
                                "triangles": [0, 3, 1, 1, 3, 2]}]}
    })");
}

}  // namespace

TEST(MeshesAndPaths, AMeshResourceReachesItsColliderAndPointsTheirPath) {
    World world;
    auto r = engineRegistry();
    ASSERT_TRUE(succeeded(SceneLoader(world, r, "course.scene.json").load(courseScene())));
    auto* ground = world.find("Suelo")->getComponent<Collider>();
    ASSERT_TRUE(ground->mesh);
    // Both sides are pointers, so this checks that the collider shares the mesh held by the
    // world's resources and has no copy of its own.
    EXPECT_EQ(ground->mesh, world.resources().mesh("mesh/suelo"));
    EXPECT_EQ(ground->mesh->vertices.size(), 4u);
    EXPECT_EQ(ground->mesh->triangles, (std::vector<int>{0, 3, 1, 1, 3, 2}));
    auto* path = world.find("Camino")->getComponent<SplinePath>();
    EXPECT_EQ(path->points, (std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 10}}));
    // Points stay local to their object, as the check above shows, but the answer is in world
    // space: local (0, 0, 2.5) plus the object's position (0, 1, 0) gives (0, 1, 2.5).
    EXPECT_EQ(path->pointAtDistance(2.5), glm::vec3(0, 1, 2.5)) << "in the world, under the path's object";
}

TEST(MeshesAndPaths, BadMeshesAndPointListsAreRefusedWithWhereAndWhy) {
    struct Case {
        const char* what;
        std::function<void(json&)> damage;
        const char* expected;
    };
    // Returns a reference into the scene it is given, so what a case writes through it changes the
    // copy that is loaded afterwards.
    auto mesh = [](json& s) -> json& { return s["resources"]["meshes"][0]; };
    // The mesh has four vertices, so valid indices run from 0 to 3 and 4 is the first one past the
    // end. Its six indices make two triangles; erasing the last leaves five, which three does not
    // divide.
    std::vector<Case> cases{
        {"an index past the vertices", [&](json& s) { mesh(s)["triangles"][5] = 4; },
         "course.scene.json: field resources.meshes.mesh/suelo: each index must name one of the mesh's "
         "vertices"},
        {"a negative index", [&](json& s) { mesh(s)["triangles"][0] = -1; }, "each index must name"},
        {"an index that is no integer", [&](json& s) { mesh(s)["triangles"][0] = 0.5; },
         "each index must name"},
        {"a triangle cut short", [&](json& s) { mesh(s)["triangles"].erase(5); },
         "three indices per triangle"},
        {"no vertices", [&](json& s) { mesh(s).erase("vertices"); }, "a mesh needs \"vertices\""},
        {"a vertex of two numbers",
         [&](json& s) {
             mesh(s)["vertices"][1] = {1, 0};
         },
         "each vertex must be [x, y, z]"},
        {"a vertex far out",
         [&](json& s) {
             // This fits a float with ease and is refused only for lying beyond the limit of
             // 1e+06.
             mesh(s)["vertices"][1] = {1e7, 0, 0};
         },
         "a vertex lies beyond 1e+06"},
        {"a vertex past any float",
         [&](json& s) {
             // A double holds 1e300 but a float ends near 3.4e38, so the range has to hold for
             // values that a conversion to float cannot represent.
             mesh(s)["vertices"][1] = {1e300, 0, 0};
         },
         "a vertex lies beyond"},
        {"an unknown mesh",
         [](json& s) { s["objects"][0]["components"][0]["mesh"]["resource"] = "mesh/otro"; },
         "object Suelo: field Collider.mesh: unknown resource mesh/otro"},
        {"points that are no list", [](json& s) { s["objects"][1]["components"][0]["points"] = 3; },
         "object Camino: field SplinePath.points: expected a list of [x, y, z]"},
        {"a point of two numbers",
         [](json& s) {
             s["objects"][1]["components"][0]["points"][1] = {0, 1};
         },
         "field SplinePath.points: expected [x, y, z]"},
        {"a point past any float",
         [](json& s) {
             // Path points get a message about finite numbers where mesh vertices get one about
             // the limit; the negative sign covers the other end of the float range.
             s["objects"][1]["components"][0]["points"][1] = {0, -1e300, 0};
         },
         "field SplinePath.points: expected finite numbers"},
    };
    auto r = engineRegistry();
    for (auto& c : cases) {
        // A new world for each case keeps the object count below from being affected by an earlier
        // case.
        World world;
        json scene = courseScene();
        c.damage(scene);
        auto loaded = SceneLoader(world, r, "course.scene.json").load(scene);
        if (loaded) {
            ADD_FAILURE() << c.what << ": loaded";
        } else {
            // The expected text is only a part of the message, so most cases can leave out the
            // file and field that the first one spells out.
            EXPECT_NE(loaded.error().message.find(c.expected), std::string::npos)
                << c.what << ": " << loaded.error().message;
        }
        EXPECT_EQ(world.objectCount(), 0u) << c.what;
    }
}
