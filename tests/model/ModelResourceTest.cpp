/*
 * Follows models from a scene description or a bundle to the Renderer that draws them. A World may
 * be given a ModelReader before loading; SceneLoader then fills the named mesh and material, and
 * without one they stay empty apart from their names. A model that cannot be read must fail the
 * whole load and leave neither object nor mesh in the World. The last test loads the app's bundles
 * with an empty models folder, so their triangles have to come from the bundles.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/AppClasses.h"
#include "platform/bundle/Bundle.h"
#include "platform/core/Renderer.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/files/FileReader.h"
#include "platform/model/ModelFolder.h"
#include "tests/model/CraftedModels.h"
#include "tests/support/EngineRegistry.h"
#include "tests/support/ResultOf.h"

namespace runtime {
namespace {

using nlohmann::json;

const std::filesystem::path kModels = std::filesystem::path(TARVENA_BINARY_DIR) / "models";

// The Renderer asks for its mesh and material as models/catedral, so the model passed in must
// carry that name to be found.
json sceneWith(const json& model) {
    json scene = json::parse(R"({
      "name": "Prueba",
      "objects": [{"id": "c", "name": "Catedral",
                   "components": [{"type": "Renderer", "mesh": {"resource": "models/catedral"},
                                   "material": {"resource": "models/catedral"}}]}]
    })");
    scene["resources"]["models"] = json::array({model});
    return scene;
}

const json kCathedral = {{"name", "models/catedral"}, {"file", "catedral.glb"}};

TEST(ModelResources, WithoutAReaderAModelIsItsNameAlone) {
    World world;
    auto registry = engineRegistry();
    ASSERT_TRUE(succeeded(SceneLoader(world, registry, "prueba.scene.json").load(sceneWith(kCathedral))));
    auto* r = world.find("Catedral")->getComponent<Renderer>();
    ASSERT_TRUE(r->mesh && r->material);
    // Compares pointers: the Renderer shares the mesh held by the World's resources and has no
    // copy of its own.
    EXPECT_EQ(r->mesh, world.resources().mesh("models/catedral"));
    EXPECT_TRUE(r->mesh->vertices.empty());
    EXPECT_EQ(r->material->name, "models/catedral");
}

TEST(ModelResources, AReaderFillsTheRenderersMeshAndMaterial) {
    World world;
    // The reader has to be in place before load runs, since that is when the model is read.
    world.provide<ModelReader>(std::make_shared<ModelFolder>(kModels));
    auto registry = engineRegistry();
    ASSERT_TRUE(succeeded(SceneLoader(world, registry, "prueba.scene.json").load(sceneWith(kCathedral))));
    auto* r = world.find("Catedral")->getComponent<Renderer>();
    ASSERT_TRUE(r->mesh && r->material);
    EXPECT_GT(r->mesh->triangles.size(), 100u);
    EXPECT_TRUE(r->material->texture);
    // The texture is counted in the World's own picture memory.
    EXPECT_GT(world.pictureMemory()->held(), 0u);
}

TEST(ModelResources, ABadModelRefusesTheWholeDescriptionNamingIt) {
    // A well-formed container whose JSON has no meshes, so it passes the container checks and
    // fails later for having no triangles. The three bytes of garbage below are shorter than the
    // 12-byte header and fail at once.
    const json broken = {{"name", "models/catedral"},
                         {"data", json::binary(test::glbOf("{\"asset\": {\"version\": \"2.0\"}}"))}};
    const json garbage = {{"name", "models/catedral"}, {"data", json::binary({1, 2, 3})}};
    // The cases cover a name outside the folder, a missing file, no source, two sources at once,
    // and the two bad byte strings.
    struct Case {
        json model;
        const char* says;
    } cases[] = {
        {{{"name", "models/catedral"}, {"file", "../models/catedral.glb"}}, "is not the file name"},
        {{{"name", "models/catedral"}, {"file", "ninguno.glb"}}, "cannot read"},
        {{{"name", "models/catedral"}}, "needs \"file\""},
        {{{"name", "models/catedral"}, {"file", "catedral.glb"}, {"data", json::binary({1})}}, "not both"},
        {broken, "no triangles"},
        {garbage, "too short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        // A new World for each case, so the checks that nothing was left behind cannot be upset by
        // an earlier one.
        World world;
        world.provide<ModelReader>(std::make_shared<ModelFolder>(kModels));
        auto registry = engineRegistry();
        auto loaded = SceneLoader(world, registry, "prueba.scene.json").load(sceneWith(c.model));
        ASSERT_FALSE(loaded);
        const std::string& message = loaded.error().message;
        EXPECT_TRUE(
            message.starts_with("cannot load prueba.scene.json: field resources.models.models/catedral: "))
            << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        // Loading is all or nothing: though the object itself is well described, it must not
        // appear when its model is refused.
        EXPECT_EQ(world.find("Catedral"), nullptr);
        EXPECT_FALSE(world.resources().mesh("models/catedral"));
    }
}

// The downloaded content brings its models inside the bundle: read with an empty models folder,
// every renderer of every shipped bundle still gets its triangles.
TEST(ModelResources, ShippedBundlesCarryTheirModels) {
    // With nothing in this folder, a bundle that still relied on a model file would fail to load
    // or to draw.
    const auto empty = std::filesystem::temp_directory_path() / "tarvena-no-models";
    std::filesystem::create_directories(empty);
    for (const char* name : {"luna", "catedral", "calendario", "magdalena"}) {
        SCOPED_TRACE(name);
        const auto file =
            std::filesystem::path(TARVENA_BINARY_DIR) / "content" / (std::string(name) + ".bundle");
        // The reading cap of 32 MiB is well above the 2 MiB expected below, so a bundle somewhat
        // too large is reported by its size and still checked further.
        auto bytes = readFileBytes(file, 32u << 20);
        ASSERT_TRUE(bytes);
        EXPECT_LE(bytes->size(), 2u << 20) << "a bundle of more than 2 MB";
        World world;
        tarvena::registerAppClasses(world.classes());
        world.provide<ModelReader>(std::make_shared<ModelFolder>(empty));
        auto bundle = Bundle::load(world, *bytes, name);
        ASSERT_TRUE(bundle) << bundle.error().message;
        std::size_t drawn = 0;
        for (auto* r : (*bundle)->mainAsset()->getComponentsInChildren<Renderer>(true)) {
            // A Renderer may have no mesh and is passed over; the count after the loop makes sure
            // that at least one had something to draw.
            if (!r->mesh) continue;
            SCOPED_TRACE(r->object().name());
            EXPECT_GT(r->mesh->triangles.size(), 0u);
            ++drawn;
        }
        EXPECT_GT(drawn, 0u);
    }
}

}  // namespace
}  // namespace runtime
