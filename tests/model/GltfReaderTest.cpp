/*
 * Checks that GltfReader turns binary glTF files into meshes and materials, and refuses malformed
 * ones with a single clear line. Good input comes from the models in the build folder and from the
 * small TriangleModel; bad input is made by spoiling that triangle, either in its description and
 * buffer before the file is built or in the finished bytes. Each read is given a PictureMemory,
 * which must hold nothing after a refusal. The last test covers ModelFolder, which accepts a bare
 * file name and reads it from its own folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/core/PictureMemory.h"
#include "platform/files/FileReader.h"
#include "platform/model/GltfReader.h"
#include "platform/model/ModelFolder.h"
#include "tests/model/CraftedModels.h"

namespace runtime {
namespace {

using nlohmann::json;
using test::glbOf;
using test::TriangleModel;

// These files are read from the build folder, so the models must be built before the tests run.
const std::filesystem::path kModels = std::filesystem::path(TARVENA_BINARY_DIR) / "models";

TEST(GltfReader, ReadsEveryModelTheAppShips) {
    auto memory = std::make_shared<PictureMemory>();
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kModels)) {
        if (entry.path().extension() != ".glb") continue;
        SCOPED_TRACE(entry.path().filename().string());
        auto bytes = readFileBytes(entry.path(), 8u << 20);
        ASSERT_TRUE(bytes);
        auto model = GltfReader::read(*bytes, "models/x", *memory);
        ASSERT_TRUE(model) << model.error().message;
        const Mesh& mesh = *model->mesh;
        // The mesh takes the name passed to read, not the name of the file on disk.
        EXPECT_EQ(mesh.name, "models/x");
        EXPECT_GT(mesh.triangles.size(), 0u);
        EXPECT_EQ(mesh.triangles.size() % 3, 0u);
        // Normals and texture coordinates run parallel to the vertices: one index serves all three
        // lists, so their lengths must agree.
        EXPECT_EQ(mesh.normals.size(), mesh.vertices.size());
        EXPECT_EQ(mesh.uvs.size(), mesh.vertices.size());
        // The cast turns a negative index into a huge number, so this one comparison catches
        // indices below zero as well as those past the end.
        for (int i : mesh.triangles) ASSERT_LT(static_cast<std::size_t>(i), mesh.vertices.size());
        // Every model but a film's screen and the bubbles brings its texture: a palette or a design.
        const std::string file = entry.path().filename().string();
        if (file != "pantalla.glb" && !file.starts_with("burbuja")) {
            ASSERT_TRUE(model->material->texture);
            EXPECT_GT(model->material->texture->width, 0);
        }
        ++read;
    }
    // Guards against an empty or half-built folder, where the loop would check little or nothing
    // and still pass.
    EXPECT_GE(read, 40);
}

TEST(GltfReader, TakesTheLookOfItsMaterial) {
    auto memory = std::make_shared<PictureMemory>();
    auto bubble = readFileBytes(kModels / "burbuja_externa.glb", 8u << 20);
    ASSERT_TRUE(bubble);
    auto glass = GltfReader::read(*bubble, "b", *memory);
    ASSERT_TRUE(glass) << glass.error().message;
    EXPECT_TRUE(glass->material->transparent);
    EXPECT_LT(glass->material->colour.a, 0.5f);
    auto screen = readFileBytes(kModels / "pantalla.glb", 8u << 20);
    ASSERT_TRUE(screen);
    auto film = GltfReader::read(*screen, "s", *memory);
    ASSERT_TRUE(film) << film.error().message;
    EXPECT_TRUE(film->material->unlit);
    EXPECT_FALSE(film->material->transparent);

    TriangleModel red;
    auto triangle = GltfReader::read(red.file(), "t", *memory);
    ASSERT_TRUE(triangle) << triangle.error().message;
    // Exact comparison works because 0 and 1 have exact float values; they come from the
    // baseColorFactor in TriangleModel.
    EXPECT_EQ(triangle->material->colour, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(triangle->mesh->triangles, (std::vector<int>{0, 1, 2}));
    // The triangle brings no normals, and the reader leaves the list empty rather than working
    // them out.
    EXPECT_TRUE(triangle->mesh->normals.empty());
}

// A stamp's design is a texture the picture memory must have room for.
TEST(GltfReader, RefusesATextureThePictureMemoryHasNoRoomFor) {
    auto stamp = readFileBytes(kModels / "sello_Luna.glb", 8u << 20);
    ASSERT_TRUE(stamp);
    auto small = std::make_shared<PictureMemory>(1000);
    auto model = GltfReader::read(*stamp, "models/sello", *small);
    ASSERT_FALSE(model);
    EXPECT_NE(model.error().message.find("texture"), std::string::npos) << model.error().message;
    // A refused texture must not stay counted, or repeated failures would use up the room for
    // later models.
    EXPECT_EQ(small->held(), 0u);
}

// The file is a function, so its bytes are built when the case runs and not while the table is set
// up at program start.
struct Hostile {
    const char* name;
    std::function<std::vector<std::uint8_t>()> file;
    const char* says;  // a part of the one line that refuses it
};

// The change is made before file() builds the container, so the header and chunk lengths fit the
// changed content and the fault lies in the description or buffer alone. Cases about the container
// itself patch the finished bytes instead.
std::vector<std::uint8_t> spoilt(const std::function<void(TriangleModel&)>& change) {
    TriangleModel m;
    change(m);
    return m.file();
}

// Three levels give [[[]]], which is valid JSON, so depth is the one thing wrong with it.
std::string nested(int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += "[";
    for (int i = 0; i < levels; ++i) s += "]";
    return s;
}

// Each case pairs a file with a part of the message that must refuse it, so a file turned away for
// some other reason fails the test. The spoilt numbers just miss the triangle's 40-byte buffer: a
// 3-byte view moved to offset 38 ends at 41, and four positions of 12 bytes need 48 where the view
// has 36. Binary byte 37 is the second index, after 36 bytes of positions, and 9 is past the three
// vertices.
const Hostile kHostile[] = {
    {"empty", [] { return std::vector<std::uint8_t>{}; }, "too short"},
    {"text glTF", [] { return std::vector<std::uint8_t>(40, '{'); }, "wrong magic"},
    {"version 1",
     [] {
         // In the finished file the version starts at byte 4, the total length at 8, the first
         // chunk's length at 12 and its type at 16, each as four bytes with the lowest first.
         auto f = TriangleModel().file();
         f[4] = 1;
         return f;
     },
     "version 1"},
    {"length past the file",
     [] {
         auto f = TriangleModel().file();
         // Raises the low byte of the stated length, so the header no longer agrees with the real
         // size.
         f[8] += 4;
         return f;
     },
     "the header gives"},
    {"chunk past the file",
     [] {
         auto f = TriangleModel().file();
         // Setting the two low bytes makes the chunk claim 65535 bytes, far more than this small
         // file has.
         f[12] = 0xff;
         f[13] = 0xff;
         return f;
     },
     "claims"},
    {"binary chunk first",
     [] {
         auto f = TriangleModel().file();
         // Only the type is rewritten; the chunk still contains the JSON text, so the refusal must
         // come from the type.
         f[16] = 'B';
         f[17] = 'I';
         f[18] = 'N';
         f[19] = 0;
         return f;
     },
     "not the JSON"},
    {"not JSON", [] { return glbOf("{\"asset\": "); }, "not valid JSON"},
    {"nested deep",
     [] { return glbOf("{\"asset\": {\"version\": \"2.0\"}, \"extras\": " + nested(200) + "}"); }, "deeper"},
    {"too many accessors",
     [] {
         return spoilt(
             [](TriangleModel& m) { m.description["accessors"] = json::array_t(300, json::object()); });
     },
     "more than 256"},
    {"buffer from a file",
     [] { return spoilt([](TriangleModel& m) { m.description["buffers"][0]["uri"] = "../../etc/passwd"; }); },
     "no \"uri\""},
    {"image from the web",
     [] {
         return spoilt([](TriangleModel& m) {
             m.description["images"] = json::parse(R"([{"uri": "http://192.0.2.1/a.png"}])");
         });
     },
     "no \"uri\""},
    {"needs an extension",
     [] {
         return spoilt(
             [](TriangleModel& m) { m.description["extensionsRequired"] = {"KHR_draco_mesh_compression"}; });
     },
     "extensions"},
    {"buffer longer than the chunk",
     [] { return spoilt([](TriangleModel& m) { m.description["buffers"][0]["byteLength"] = 4000; }); },
     "longer than the file's binary chunk"},
    {"view past its buffer",
     [] { return spoilt([](TriangleModel& m) { m.description["bufferViews"][1]["byteOffset"] = 38; }); },
     "past the end of its buffer"},
    {"accessor past its view",
     [] { return spoilt([](TriangleModel& m) { m.description["accessors"][0]["count"] = 4; }); },
     "past the end of its view"},
    {"accessor with a huge offset",
     [] {
         // This offset fits in 32 unsigned bits but not in a signed int, so narrowing it could
         // make it look negative and slip under an upper bound.
         return spoilt([](TriangleModel& m) { m.description["accessors"][0]["byteOffset"] = 4000000000u; });
     },
     "accessor 0"},
    {"index past the vertices", [] { return spoilt([](TriangleModel& m) { m.binary[37] = 9; }); },
     "names no vertex"},
    {"position not finite",
     [] {
         return spoilt([](TriangleModel& m) {
             const float nan = std::numeric_limits<float>::quiet_NaN();
             // Byte 4 is the y of the first vertex, since each float takes four bytes.
             std::memcpy(m.binary.data() + 4, &nan, sizeof nan);
         });
     },
     "not finite"},
    {"sparse accessor",
     [] {
         return spoilt([](TriangleModel& m) { m.description["accessors"][0]["sparse"] = json::object(); });
     },
     "sparse"},
    {"indices as floats",
     [] { return spoilt([](TriangleModel& m) { m.description["accessors"][1]["componentType"] = 5126; }); },
     "accessor 1"},
    {"points",
     [] { return spoilt([](TriangleModel& m) { m.description["meshes"][0]["primitives"][0]["mode"] = 0; }); },
     "triangle lists"},
    {"two materials",
     [] {
         return spoilt([](TriangleModel& m) {
             // The second material has to exist, or the file would be wrong for naming a missing
             // one and not for mixing two.
             m.description["materials"].push_back(json::object());
             // A copy, so that setting its material leaves the first primitive on material 0.
             auto second = m.description["meshes"][0]["primitives"][0];
             second["material"] = 1;
             m.description["meshes"][0]["primitives"].push_back(second);
         });
     },
     "different materials"},
    {"no mesh", [] { return spoilt([](TriangleModel& m) { m.description["meshes"] = json::array(); }); },
     "no triangles"},
    {"texture not a picture",
     [] {
         return spoilt([](TriangleModel& m) {
             // The triangle already has views 0 and 1, so this one becomes view 2, which the image
             // below names. It covers the 36 bytes of positions, which are no PNG.
             m.description["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 36}});
             m.description["images"] = json::parse(R"([{"bufferView": 2, "mimeType": "image/png"}])");
             m.description["textures"] = json::parse(R"([{"source": 0}])");
             // Links the texture to the material, completing the chain from material to texture to
             // image to view.
             m.description["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
         });
     },
     "texture"},
    {"colour out of range",
     [] {
         return spoilt([](TriangleModel& m) {
             m.description["materials"][0]["pbrMetallicRoughness"]["baseColorFactor"] = {1, 0, 0, 1e9};
         });
     },
     "base colour"},
};

TEST(GltfReader, RefusesHostileFilesWithOneLine) {
    // One memory serves the whole table, so the check after the loop covers anything a refused
    // case left behind.
    auto memory = std::make_shared<PictureMemory>();
    for (const auto& h : kHostile) {
        SCOPED_TRACE(h.name);
        auto model = GltfReader::read(h.file(), "models/hostil", *memory);
        ASSERT_FALSE(model);
        const std::string& message = model.error().message;
        EXPECT_TRUE(message.starts_with("cannot read model models/hostil: ")) << message;
        EXPECT_NE(message.find(h.says), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    EXPECT_EQ(memory->held(), 0u);
}

TEST(GltfReader, RefusesMoreVerticesOrBytesThanItsLimits) {
    auto memory = std::make_shared<PictureMemory>();
    ModelLimits few;
    few.maxVertices = 2;
    // The triangle has three vertices and is otherwise valid, so the limit of 2 is the sole reason
    // to refuse it.
    auto model = GltfReader::read(TriangleModel().file(), "m", *memory, few);
    ASSERT_FALSE(model);
    EXPECT_NE(model.error().message.find("more than 2"), std::string::npos) << model.error().message;
    ModelLimits tiny;
    // The 40-byte buffer with the 12-byte header and two 8-byte chunk headers already makes 68
    // bytes, before any JSON.
    tiny.maxFileBytes = 64;
    model = GltfReader::read(TriangleModel().file(), "m", *memory, tiny);
    ASSERT_FALSE(model);
    EXPECT_NE(model.error().message.find("a model may have"), std::string::npos) << model.error().message;
}

TEST(ModelFolder, ReadsOnlyBareModelNamesInsideItsFolder) {
    auto memory = std::make_shared<PictureMemory>();
    ModelFolder folder(kModels);
    // A good name is read first, which shows that the refusals below come from the names and not
    // from a missing folder.
    EXPECT_TRUE(folder.readFile("catedral.glb", "models/catedral", *memory));
    // The first name leads back to the real file, so it is the rule on names that must stop it.
    // The others try an absolute path, a subfolder, a name with nothing before the extension,
    // another extension, a doubled dot and a line break.
    for (const char* name : {"../models/catedral.glb", "/etc/passwd", "sub/catedral.glb", ".glb",
                             "catedral.png", "..glb", "cate\ndral.glb"}) {
        SCOPED_TRACE(name);
        auto model = folder.readFile(name, "models/x", *memory);
        ASSERT_FALSE(model);
        EXPECT_NE(model.error().message.find("is not the file name"), std::string::npos)
            << model.error().message;
    }
    // A well-formed name with no file behind it gets past the name rule and fails at reading, with
    // a different message.
    auto missing = folder.readFile("ninguno.glb", "models/x", *memory);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace runtime
