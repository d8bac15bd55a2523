// A sprite resource that names one of the app's pictures by "file", or carries its bytes as
// "data" (from a bundle), shows that picture once the world has a reader for them; without one (a
// headless run) it stays a name, and a name that could leave the pictures' folder, a missing file
// or a broken picture refuses the description.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/AppClasses.h"
#include "platform/bundle/Bundle.h"
#include "platform/core/PictureMemory.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Sprite.h"
#include "platform/core/Ui.h"
#include "platform/core/World.h"
#include "platform/files/FileReader.h"
#include "platform/image/SpriteFolder.h"
#include "tests/support/EngineRegistry.h"
#include "tests/support/ResultOf.h"
#include "tests/support/TemporaryFolder.h"

namespace runtime {
namespace {

using nlohmann::json;

// The painted pictures are written beside the models at build time.
const std::filesystem::path kPictures = std::filesystem::path(TARVENA_BINARY_DIR) / "models";

// Builds a description with one sprite resource and one object whose Image asks for "ui/tarifa_a".
// The sprite passed in has to carry that same name, or the Image's reference has nothing to meet.
json sceneWith(const json& sprite) {
    json scene = json::parse(R"({
      "name": "Prueba",
      "objects": [{"id": "t", "name": "TarifaFila",
                   "components": [{"type": "Image", "sprite": {"resource": "ui/tarifa_a"}}]}]
    })");
    // The parsed text has no "resources" key; indexing a non-const json object creates it.
    // json::array wraps the single sprite in a list, which is the form the loader is given here.
    scene["resources"]["sprites"] = json::array({sprite});
    return scene;
}

const json kBadge = {{"name", "ui/tarifa_a"}, {"file", "tarifa_a.png"}};

// Neither the object nor its Image is checked for null, so call this only after a load has
// succeeded. The tests that use it assert that first.
std::shared_ptr<const Sprite> shownSprite(World& world) {
    return world.find("TarifaFila")->getComponent<Image>()->sprite();
}

TEST(SpriteResources, WithoutAReaderASpriteIsItsNameAlone) {
    World world;
    auto registry = engineRegistry();
    ASSERT_TRUE(succeeded(SceneLoader(world, registry, "prueba.scene.json").load(sceneWith(kBadge))));
    auto sprite = shownSprite(world);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name, "ui/tarifa_a");
    // A missing reader is not an error: the load still succeeds and the sprite exists, but its
    // texture is null. Code that draws a sprite has to allow for that.
    EXPECT_FALSE(sprite->texture);
}

TEST(SpriteResources, AReaderGivesTheSpriteItsWholePicture) {
    World world;
    // The reader is provided before the load, because the texture is expected to be there as soon
    // as the load returns.
    world.provide<SpriteReader>(std::make_shared<SpriteFolder>(kPictures));
    auto registry = engineRegistry();
    ASSERT_TRUE(succeeded(SceneLoader(world, registry, "prueba.scene.json").load(sceneWith(kBadge))));
    auto sprite = shownSprite(world);
    ASSERT_TRUE(sprite && sprite->texture);
    EXPECT_EQ(sprite->name, "ui/tarifa_a");
    EXPECT_GT(sprite->texture->width, 16);
    EXPECT_EQ(sprite->rect.width, static_cast<float>(sprite->texture->width));
    EXPECT_EQ(sprite->rect.height, static_cast<float>(sprite->texture->height));
    // This is the only picture in the world, so the tally must equal exactly its bytes; counting
    // it twice would show here.
    EXPECT_EQ(world.pictureMemory()->held(), sprite->texture->data.size());
}

TEST(SpriteResources, APictureCarriedAsBytesIsReadLikeAFile) {
    auto bytes = readFileBytes(kPictures / "tarifa_a.png", 1u << 20);
    ASSERT_TRUE(bytes);
    World world;
    // The reader is not given kPictures, and the description below has no "file", so the picture
    // can only come from the carried bytes.
    world.provide<SpriteReader>(std::make_shared<SpriteFolder>(std::filesystem::path()));
    auto registry = engineRegistry();
    // json::binary makes a binary value, which is distinct from a json string. A string under
    // "data" is refused, as the table of bad pictures shows.
    const json carried = {{"name", "ui/tarifa_a"}, {"data", json::binary(*bytes)}};
    ASSERT_TRUE(succeeded(SceneLoader(world, registry, "prueba.scene.json").load(sceneWith(carried))));
    auto sprite = shownSprite(world);
    ASSERT_TRUE(sprite && sprite->texture);
    EXPECT_GT(sprite->texture->width, 16);
}

TEST(SpriteResources, ABadPictureRefusesTheWholeDescriptionNamingIt) {
    TemporaryFolder folder;
    // A genuine PNG signature followed by plain text, so a check of the first bytes alone would
    // let it through. The stream is a temporary: it is closed, and the file complete, at the end
    // of this statement.
    std::ofstream(folder.path() / "rota.png", std::ios::binary) << "\x89PNG\r\n\x1a\nnot a picture";
    std::filesystem::copy_file(kPictures / "tarifa_a.png", folder.path() / "tarifa_a.png");
    // Takes json and not a string, so that a row can also give "file" a value of the wrong type,
    // such as 5.
    auto withFile = [](json file) { return json{{"name", "ui/tarifa_a"}, {"file", std::move(file)}}; };
    struct Case {
        json sprite;
        const char* says;
    } cases[] = {
        {withFile("../models/tarifa_a.png"), "is not the file name"},
        {withFile("/etc/passwd"), "is not the file name"},
        {withFile("catedral.glb"), "is not the file name"},
        {withFile(5), "must name one of the app's pictures"},
        {withFile("ninguna.png"), "cannot read"},
        {withFile("rota.png"), "PNG"},
        {{{"name", "ui/tarifa_a"}, {"data", json::binary({0x89, 'P', 'N', 'G'})}}, "PNG"},
        {{{"name", "ui/tarifa_a"}, {"data", "tarifa_a.png"}}, "must be the bytes of its file"},
        {{{"name", "ui/tarifa_a"}, {"file", "tarifa_a.png"}, {"data", json::binary({1})}}, "not both"},
    };
    // Each row gets its own world and reader, so nothing left by one refusal can affect the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        World world;
        world.provide<SpriteReader>(std::make_shared<SpriteFolder>(folder.path()));
        auto registry = engineRegistry();
        auto loaded = SceneLoader(world, registry, "prueba.scene.json").load(sceneWith(c.sprite));
        // Must be an ASSERT, because the error is read next and exists only when the load failed.
        ASSERT_FALSE(loaded);
        const std::string& message = loaded.error().message;
        EXPECT_TRUE(
            message.starts_with("cannot load prueba.scene.json: field resources.sprites.ui/tarifa_a: "))
            << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        // A refusal leaves nothing behind: the object that was to show the sprite is absent too,
        // and no picture bytes stay counted.
        EXPECT_EQ(world.find("TarifaFila"), nullptr);
        EXPECT_EQ(world.pictureMemory()->held(), 0u);
    }
}

// The calendar's downloaded content brings the pictures of its stamps' panel inside the bundle:
// read with an empty pictures' folder, each still has its picture.
TEST(SpriteResources, TheCalendarsBundleCarriesItsStampsPictures) {
    TemporaryFolder empty;
    auto bytes =
        readFileBytes(std::filesystem::path(TARVENA_BINARY_DIR) / "content" / "calendario.bundle", 32u << 20);
    ASSERT_TRUE(bytes);
    World world;
    tarvena::registerAppClasses(world.classes());
    world.provide<SpriteReader>(std::make_shared<SpriteFolder>(empty.path()));
    auto bundle = Bundle::load(world, *bytes, "calendario");
    ASSERT_TRUE(bundle) << bundle.error().message;
    // The zero is part of the literal, so the names run from calendario01 to calendario09; an i of
    // 10 would give calendario010.
    for (int i = 1; i <= 9; ++i) {
        const std::string name = "sellos/calendario0" + std::to_string(i);
        SCOPED_TRACE(name);
        auto sprite = world.resources().sprite(name);
        ASSERT_TRUE(sprite);
        ASSERT_TRUE(sprite->texture);
        EXPECT_LT(sprite->texture->width, sprite->texture->height) << "an upright stamp for an upright panel";
    }
}

}  // namespace
}  // namespace runtime
