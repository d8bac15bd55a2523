/*
 * Packs small bundles in memory and checks what Bundle::load makes of them in a world: templates
 * found by name, clones that outlive the bundle, and refusals that leave the world as it was.
 * description() is the good starting point, and the bad cases alter either its JSON or its packed
 * bytes so that a particular check of the loader fails. BundleRefusal runs its two tests over
 * those cases. The tests at the end read the bundles in the build directory, which must have been
 * packed beforehand, and compare the clips inside them with the source assets.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "app/AppClasses.h"
#include "platform/bundle/Bundle.h"
#include "platform/bundle/BundlePacker.h"
#include "platform/core/Animator.h"
#include "platform/core/AudioSource.h"
#include "platform/core/VideoPlayer.h"
#include "platform/core/World.h"
#include "platform/files/Crc32.h"
#include "tests/support/ResultOf.h"

using nlohmann::json;
using runtime::Bundle;

namespace {

// Other tests rely on this layout. There are three template objects, Contenido with its child
// Pantalla, and Otro. The bad cases edit templates[0] and templates[1] by index and expect one
// component in each, so reordering or adding here changes what they damage.
json description() {
    return json::parse(R"({
        "main": "Contenido",
        "resources": {"video": [{"name": "video/prueba", "length": 3.0}]},
        "templates": [
          {"id": "c", "name": "Contenido", "components": [{"type": "Animator"}],
           "children": [{"id": "v", "name": "Pantalla", "components": [{"type": "VideoPlayer", "clip": {"resource": "video/prueba"}}]}]},
          {"id": "o", "name": "Otro", "components": [{"type": "Renderer"}]}
        ]})");
}

// For descriptions that must pack. A test that expects the packer to refuse calls packBundle
// itself and reads the error.
std::vector<std::uint8_t> pack(const json& d) {
    return valueOf(runtime::packBundle(d));
}

class BundleLoad : public ::testing::Test {
protected:
    runtime::World world;
    // Component types in a bundle are looked up by name among the world's classes, so the app's
    // must be registered before a load; otherwise it ends in "unknown class".
    void SetUp() override { tarvena::registerAppClasses(world.classes()); }
};

TEST_F(BundleLoad, GivesNamedTemplatesThatCloneAndUnloadKeepingClones) {
    auto bytes = pack(description());
    auto loaded = Bundle::load(world, bytes, "prueba");
    ASSERT_TRUE(succeeded(loaded));
    auto& bundle = *loaded;
    ASSERT_NE(bundle->mainAsset(), nullptr);
    EXPECT_EQ(bundle->mainAsset()->name(), "Contenido");
    EXPECT_TRUE(bundle->mainAsset()->isTemplate());
    EXPECT_NE(bundle->asset("Otro"), nullptr);
    EXPECT_EQ(bundle->asset("Nada"), nullptr);
    EXPECT_EQ(world.find("Contenido"), nullptr) << "templates are never found";

    // Counted with the bundle loaded, so the three template objects are included.
    const std::size_t before = world.objectCount();
    runtime::SceneObject* clone = world.instantiate(*bundle->mainAsset());
    // The Ref tests false once its object is destroyed, which lets the checks after the unload ask
    // whether the clone survived without touching a dangling pointer.
    runtime::Ref<runtime::SceneObject> cloneRef(clone);
    bundle->unload();
    world.frame(0.016);
    EXPECT_FALSE(bundle->isLoaded());
    EXPECT_EQ(bundle->mainAsset(), nullptr);
    ASSERT_TRUE(cloneRef);
    EXPECT_EQ(cloneRef->name(), "Contenido(Clone)");
    // With 3 objects before, 3 - 3 + 2 leaves 2: the clone of Contenido and the clone of its child
    // Pantalla.
    EXPECT_EQ(world.objectCount(), before - 3 + 2)
        << "the three template objects are gone, the clone's two stay";
}

TEST_F(BundleLoad, DestroyingTheBundleUnloadsIt) {
    auto bytes = pack(description());
    const std::size_t before = world.objectCount();
    {
        // The bundle lives in this inner block and unload() is not called, so leaving the block is
        // what has to remove the templates.
        auto bundle = Bundle::load(world, bytes, "prueba");
        ASSERT_TRUE(succeeded(bundle));
        EXPECT_GT(world.objectCount(), before);
    }
    world.frame(0.016);
    EXPECT_EQ(world.objectCount(), before);
}

// Flips one bit of the byte at that index. The bytes are taken by value, so the caller's stay
// intact, and at() throws if the index is past the end.
std::vector<std::uint8_t> flipped(std::vector<std::uint8_t> b, std::size_t at) {
    b.at(at) ^= 0x10;
    return b;
}

// Rewrites the payload (and the header's size and checksum) as if a careless server had packed it.
std::vector<std::uint8_t> withPayload(const std::vector<std::uint8_t>& payload) {
    // The first 32 bytes of a good bundle serve as the header, and just the payload's size and
    // checksum are rewritten. The loader then gets past its header checks and must judge the
    // payload itself.
    std::vector<std::uint8_t> good = pack(description());
    json d = description();
    std::vector<std::uint8_t> out(good.begin(), good.begin() + 32);
    std::uint64_t n = payload.size();
    // The size goes in as eight bytes from offset 16, lowest first: 300 is 0x012C, so byte 16
    // becomes 0x2C, byte 17 becomes 0x01 and the rest 0. The checksum follows in the same order at
    // 24 to 27.
    for (int i = 0; i < 8; ++i)
        out[16 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n >> (8 * i));
    const std::uint32_t crc = runtime::crc32(payload);
    for (int i = 0; i < 4; ++i)
        out[24 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Wraps an empty array the given number of times, so nested(2) is [[[]]], three arrays deep.
json nested(int levels) {
    json j = json::array();
    for (int i = 0; i < levels; ++i) j = json::array({j});
    return j;
}

// Each case makes its bytes when it runs, so a process that runs one case builds only that one.
struct BadCase {
    std::string name;
    // A plain function pointer, so the lambdas that fill it cannot capture anything and must build
    // their bytes from scratch.
    std::vector<std::uint8_t> (*bytes)();
    std::string expected;  // the reason, or part of it
};

// The description with one change, packed.
template <class Change>
std::vector<std::uint8_t> packedWith(Change change) {
    // Encodes the changed JSON straight to CBOR without going through packBundle, so a description
    // the packer would refuse still reaches the loader.
    json d = description();
    change(d);
    return withPayload(json::to_cbor(d));
}

// The cases go from damage to the raw bytes, through an unreadable payload, to well-formed CBOR
// whose content breaks a rule. Each expected text is a part of the message that names the check
// that should fail.
std::vector<BadCase> badCases() {
    std::vector<BadCase> cases;
    cases.push_back({"Empty", [] { return std::vector<std::uint8_t>{}; }, "too short"});
    cases.push_back({"Garbage", [] { return std::vector<std::uint8_t>(200, 0x5A); }, "wrong magic"});
    // Seven bytes fewer than the header announces; the next case has one byte more. Together they
    // show that the size must match exactly, not just suffice.
    cases.push_back({"Truncated",
                     [] {
                         auto good = pack(description());
                         return std::vector<std::uint8_t>(good.begin(), good.end() - 7);
                     },
                     "sizes do not match"});
    cases.push_back({"TrailingByte",
                     [] {
                         auto longer = pack(description());
                         longer.push_back(0);
                         return longer;
                     },
                     "sizes do not match"});
    // The middle byte lies beyond the 32-byte header, and the length is unchanged, so the checksum
    // is what gives the damage away.
    cases.push_back({"BitFlipInPayload",
                     [] {
                         auto good = pack(description());
                         return flipped(good, good.size() / 2);
                     },
                     "checksum"});
    // Byte 8 is in the header, outside the payload that the checksum covers, so the version check
    // has to catch this one.
    cases.push_back({"OtherVersion", [] { return flipped(pack(description()), 8); }, "version"});
    // 0xFF is CBOR's stop code and cannot begin a value. Size and checksum are right for these
    // three bytes, so the failure comes from decoding.
    cases.push_back({"NotCbor", [] { return withPayload({0xFF, 0xFF, 0xFF}); }, "CBOR"});
    cases.push_back({"TooDeep",
                     [] {
                         return packedWith(
                             [](json& d) { d["templates"][0]["components"][0]["speed"] = nested(100); });
                     },
                     "nesting deeper"});
    cases.push_back(
        {"TooLongText",
         [] { return packedWith([](json& d) { d["templates"][1]["name"] = std::string(70000, 'x'); }); },
         "longer than"});
    // The first push_back turns the absent "children" into an array. Its 20001 entries exceed the
    // limit by themselves, whatever the other templates add.
    cases.push_back({"TooManyObjects",
                     [] {
                         return packedWith([](json& d) {
                             for (int i = 0; i < 20001; ++i)
                                 d["templates"][1]["children"].push_back({{"name", "n"}});
                         });
                     },
                     "more than 20000 objects"});
    cases.push_back({"MainNotATemplate", [] { return packedWith([](json& d) { d["main"] = "Falta"; }); },
                     "not among the templates"});
    // "objects" is where a scene description lists its objects; a bundle may bring templates but
    // place nothing in the world directly.
    cases.push_back(
        {"SceneObjects",
         [] { return packedWith([](json& d) {
                  d["objects"] = json::array({{{"name", "Intruso"}}});
              }); },
         "unknown key \"objects\""});
    cases.push_back({"UnknownClass",
                     [] {
                         return packedWith(
                             [](json& d) { d["templates"][1]["components"][0]["type"] = "Inexistente"; });
                     },
                     "unknown class Inexistente"});
    // The class is a known one, but the id x is none of the bundle's own c, v and o, so the
    // reference cannot be resolved.
    cases.push_back({"ReferenceOutside",
                     [] {
                         return packedWith([](json& d) {
                             d["templates"][1]["components"] =
                                 json::parse(R"([{"type": "LunaPlantilla", "lunaScript": {"ref": "x"}}])");
                         });
                     },
                     "unknown object id x"});
    // The expected words are the JSON library's own type error, so this also checks that its
    // exception is turned into the loader's one-line message instead of escaping.
    cases.push_back(
        {"UnnamedObjectWithNumericId",
         [] { return packedWith([](json& d) {
                  d["templates"][0]["children"].push_back({{"id", 5}});
              }); },
         "type must be string"});
    // CBOR keeps text and byte strings apart, so a text value is refused here even though it could
    // be read as bytes.
    cases.push_back(
        {"ClipDataNotBytes",
         [] { return packedWith([](json& d) { d["resources"]["video"][0]["data"] = "not bytes"; }); },
         "must be the bytes of its file"});
    return cases;
}

class BundleRefusal : public BundleLoad, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BundleRefusal, RefusesWithOneClearErrorAndCreatesNothing) {
    const std::size_t objects = world.objectCount();
    auto bundle = Bundle::load(world, GetParam().bytes(), "malo.bundle");
    ASSERT_FALSE(bundle);
    const std::string& error = bundle.error().message;
    // rfind with position 0 matches at the very start or not at all, which makes this a prefix
    // check.
    EXPECT_EQ(error.rfind("cannot load bundle malo.bundle: ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    world.frame(0.016);
    EXPECT_EQ(world.objectCount(), objects);
    // The description lists this clip, so finding it here would mean resources were added before
    // the refusal.
    EXPECT_EQ(world.resources().video("video/prueba"), nullptr) << "not even its resources are kept";
}

// A world that already has a clip of the name the bad bundle brings, and objects of its own.
TEST_P(BundleRefusal, LeavesTheWorldsObjectsAndResourcesExactlyAsTheyWere) {
    // Same name as the bundle's clip but length 9 instead of 3, so a replacement would show in the
    // length.
    world.resources().add(std::make_shared<const runtime::VideoClip>(runtime::VideoClip{"video/prueba", 9}));
    world.createObject("Existente");
    // A copy, not a reference, so that it keeps the state from before the load for the comparison.
    const runtime::Resources resources = world.resources();
    const std::size_t objects = world.objectCount();
    EXPECT_FALSE(Bundle::load(world, GetParam().bytes(), "malo.bundle"));
    world.frame(0.016);
    EXPECT_TRUE(world.resources() == resources) << "a resource was added or replaced";
    EXPECT_EQ(world.resources().video("video/prueba")->length, 9);
    EXPECT_EQ(world.objectCount(), objects);
    EXPECT_NE(world.find("Existente"), nullptr);
}

// GoogleTest accepts just letters, digits and underscores in these names and wants them unique, so
// a new case's name must keep to that.
INSTANTIATE_TEST_SUITE_P(BadFiles, BundleRefusal, ::testing::ValuesIn(badCases()),
                         [](const auto& param) { return param.param.name; });

TEST_F(BundleLoad, TooLargeFileIsRefusedBeforeReading) {
    runtime::BundleLimits limits;
    // The test bundle is larger than 64 bytes, and the message must give its real size beside the
    // limit.
    limits.maxFileBytes = 64;
    auto bundle = Bundle::load(world, pack(description()), "grande", limits);
    ASSERT_FALSE(bundle);
    EXPECT_EQ(bundle.error().message,
              "cannot load bundle grande: " + std::to_string(pack(description()).size()) +
                  " bytes is more than the 64 a bundle may have");
}

TEST(BundlePacker, RefusesDescriptionsThatAreNoBundle) {
    json twice = description();
    // Otro takes the name of the first template, and since asset() looks templates up by name, two
    // of the same name could not be told apart.
    twice["templates"][1]["name"] = "Contenido";
    auto packed = runtime::packBundle(twice);
    ASSERT_FALSE(packed);
    EXPECT_EQ(packed.error().message, "two templates are named \"Contenido\"");
    packed = runtime::packBundle(json::parse(R"({"templates": []})"));
    ASSERT_FALSE(packed);
    EXPECT_EQ(packed.error().message, "\"main\" must name the main asset");
}

// The bundles the build packs from content/ load with the app's classes.
TEST_F(BundleLoad, ShippedBundlesLoad) {
    for (const char* name : {"luna", "catedral"}) {
        std::ifstream f(std::string(TARVENA_BINARY_DIR) + "/content/" + name + ".bundle", std::ios::binary);
        ASSERT_TRUE(f) << name;
        // The parentheses around the first iterator keep this from being parsed as a function
        // declaration. Stream buffer iterators also read the bytes as they are, without skipping
        // whitespace.
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)),
                                        std::istreambuf_iterator<char>());
        auto bundle = Bundle::load(world, bytes, name);
        ASSERT_TRUE(succeeded(bundle));
        EXPECT_NE((*bundle)->mainAsset(), nullptr);
    }
}

// A file that cannot be opened gives an empty vector, not an error. As a bundle that is refused as
// too short.
std::vector<std::uint8_t> fileBytes(const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The downloaded content brings the sounds and films it plays inside its bundle, byte for byte the
// app's own files of those names: nothing it plays is looked up in the app.
TEST_F(BundleLoad, ShippedBundlesCarryTheSoundsAndFilmsTheirContentPlays) {
    const std::filesystem::path source(TARVENA_SOURCE_DIR), built(TARVENA_BINARY_DIR);
    std::size_t carried = 0;
    for (const char* name : {"luna", "catedral", "calendario", "magdalena"}) {
        SCOPED_TRACE(name);
        // A new world for each bundle, so a clip found in its resources cannot come from the
        // bundle loaded before. The bundle is declared later and is therefore destroyed before its
        // world.
        runtime::World fresh;
        tarvena::registerAppClasses(fresh.classes());
        auto bundle =
            Bundle::load(fresh, fileBytes(built / "content" / (std::string(name) + ".bundle")), name);
        ASSERT_TRUE(succeeded(bundle));
        std::ifstream in(source / "content" / (std::string(name) + ".json"));
        const json description = json::parse(in);
        for (const char* kind : {"audio", "video"})
            for (const auto& clip : description["resources"].value(kind, json::array())) {
                const std::string clipName = clip["name"];
                SCOPED_TRACE(clipName);
                const runtime::ClipBytes data = std::string(kind) == "audio"
                                                    ? fresh.resources().audio(clipName)->data
                                                    : fresh.resources().video(clipName)->data;
                ASSERT_TRUE(data) << "not carried";
                // The first letter of the kind picks the extension: an audio clip is compared with
                // its .opus file, a video one such as "video/prueba" with assets/video/prueba.mp4.
                EXPECT_EQ(*data,
                          fileBytes(source / "assets" / (clipName + (*kind == 'a' ? ".opus" : ".mp4"))));
                ++carried;
            }
        // A source without a clip passes, but a clip without bytes fails, because its content
        // would have to come from elsewhere.
        for (auto* sound : (*bundle)->mainAsset()->getComponentsInChildren<runtime::AudioSource>(true)) {
            EXPECT_TRUE(!sound->clip || sound->clip->data) << sound->object().name();
        }
        for (auto* player : (*bundle)->mainAsset()->getComponentsInChildren<runtime::VideoPlayer>(true)) {
            EXPECT_TRUE(!player->clip || player->clip->data) << player->object().name();
        }
    }
    // A bundle without a list of clips is skipped silently above, so this total keeps the test
    // from passing with nothing compared.
    EXPECT_EQ(carried, 5u) << "the moon's and the calendar's films, the hunt's three sounds";
}

}  // namespace
