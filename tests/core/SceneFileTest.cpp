/*
 * Checks how a scene file and the parts it includes are read into one JSON description. Each test
 * writes its files into a temporary folder and reads them through the scene file, then compares
 * the joined value or the error text. Include paths are relative to the folder of the scene file.
 * The failure cases compare whole messages, so a change of wording in the reader shows up here.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/core/SceneFile.h"
#include "tests/support/ResultOf.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using nlohmann::json;

class SceneFileTest : public ::testing::Test {
protected:
    TemporaryFolder folder;

    // Creates missing subfolders such as "main" first, since opening a stream does not. An
    // existing file of that name is replaced, which lets the refusal cases reuse one scene file.
    std::filesystem::path write(const std::string& name, const json& content) {
        auto path = folder.path() / name;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before anything reads it.
        std::ofstream(path) << content.dump();
        return path;
    }

    // Gives an empty text when the file is read without error, so a case that wrongly succeeds
    // shows up as a mismatch.
    std::string errorOf(const std::filesystem::path& scene) {
        auto read = runtime::readSceneFile(scene);
        return read ? "" : read.error().message;
    }
};

// The id doubles as the name. The default is an empty list, not null, so "children" has the same
// type in every object made here.
json object(const std::string& id, json children = json::array()) {
    return {{"id", id}, {"name", id}, {"children", std::move(children)}};
}

// Looks at the top level only and keeps the order, so it shows both where an object ended up and
// in what sequence.
std::vector<std::string> ids(const json& objects) {
    std::vector<std::string> out;
    for (const auto& o : objects) out.push_back(o["id"]);
    return out;
}

TEST_F(SceneFileTest, PartsJoinInIncludeOrderAndChildrenFindTheirParent) {
    write("main/ui.json", {{"objects", {object("canvas", {object("menu")})}},
                           {"resources", {{"audio", {{{"name", "a"}, {"length", 2}}}}}}});
    // button names a parent that sits one level down in the part included before this one. Of the
    // three audio entries in both parts, "a" appears twice with the same length, which leaves two.
    write("main/extra.json",
          {{"objects", {object("target"), json{{"id", "button"}, {"name", "B"}, {"parent", "menu"}}}},
           {"templates", {object("t")}},
           {"resources", {{"audio", {{{"name", "a"}, {"length", 2}}, {{"name", "b"}}}}}}});
    auto scene = valueOf(runtime::readSceneFile(write(
        "s.scene.json",
        {{"name", "S"}, {"objects", {object("camera")}}, {"include", {"main/ui.json", "main/extra.json"}}})));

    EXPECT_FALSE(scene.contains("include"));
    // The scene's own camera leads, then the parts follow in include order. button is missing from
    // this level because it has moved under menu.
    EXPECT_EQ(ids(scene["objects"]), (std::vector<std::string>{"camera", "canvas", "target"}));
    const json& menu = scene["objects"][1]["children"][0];
    ASSERT_EQ(menu["children"].size(), 1u);
    EXPECT_EQ(menu["children"][0]["id"], "button");
    EXPECT_FALSE(menu["children"][0].contains("parent"));
    EXPECT_EQ(ids(scene["templates"]), (std::vector<std::string>{"t"}));
    EXPECT_EQ(scene["resources"]["audio"].size(), 2u) << "a clip given the same way twice is kept once";
}

TEST_F(SceneFileTest, BadIncludesNameTheFileAndWhatIsWrong) {
    write("p/ok.json", {{"objects", json::array()}});
    // The part it includes exists and is good, so only the nesting can be the reason for the
    // refusal.
    write("p/nested.json", {{"include", {"p/ok.json"}}});
    write("p/unknown.json", {{"objects", json::array()}, {"name", "X"}});
    write("p/orphan.json", {{"objects", {{{"id", "x"}, {"name", "x"}, {"parent", "nowhere"}}}}});
    write("p/clip1.json", {{"resources", {{"audio", {{{"name", "a"}, {"length", 2}}}}}}});
    // Same name as in clip1.json but length 3 instead of 2. The error names this file because it
    // is included second.
    write("p/clip2.json", {{"resources", {{"audio", {{{"name", "a"}, {"length", 3}}}}}}});
    {
        // Written as text: the JSON value itself could not hold 10,000 levels.
        std::string deep = R"({"objects": [)";
        // Each turn opens an object and its list of children, and the next loop closes both with
        // "]}". 10,000 levels are far past the limit of 256 in the expected message.
        for (int i = 0; i < 10000; ++i) deep += R"({"id": "x", "children": [)";
        for (int i = 0; i < 10000; ++i) deep += "]}";
        std::ofstream(folder.path() / "p" / "deep.json") << deep << "]}";
    }
    // Each refusal names the file at fault, the scene or the part, and what is wrong with it.
    const std::string scene = "cannot read " + (folder.path() / "s.scene.json").string() + ": ";
    auto part = [&](const char* name) {
        return "cannot read " + (folder.path() / "p" / name).string() + ": ";
    };
    // Pairs the value of "include", which in the first case is not even a list, with the complete
    // message.
    struct Case {
        json include;
        std::string expected;
    } cases[] = {
        {"p/ok.json", scene + "\"include\" must be a list of files"},
        {{"../outside.json"}, scene + "include ../outside.json: leaves the scene folder"},
        {{"/etc/passwd"}, scene + "include /etc/passwd: not a relative path"},
        {{7}, scene + "each \"include\" entry must be a file name"},
        {{"p/missing.json"}, part("missing.json") + "No such file or directory"},
        {{"p/nested.json"}, part("nested.json") + "a scene part cannot include others"},
        {{"p/unknown.json"}, part("unknown.json") + "name: unknown key in a scene part"},
        {{"p/orphan.json"}, part("orphan.json") + "\"parent\": no object with id nowhere before this part"},
        {{"p/deep.json"}, part("deep.json") + "nesting deeper than 256 levels"},
        {{"p/clip1.json", "p/clip2.json"},
         part("clip2.json") + "resources.audio: \"a\" is given differently elsewhere"},
    };
    for (const auto& c : cases) {
        // Every case overwrites the same file, so one scene path fits all the expected messages.
        auto file = write("s.scene.json", {{"name", "S"}, {"include", c.include}});
        EXPECT_EQ(errorOf(file), c.expected) << c.include.dump();
    }
}

TEST_F(SceneFileTest, AFileWithoutIncludesIsReadAsItIs) {
    json plain = {{"name", "S"}, {"objects", {object("a")}}};
    EXPECT_EQ(valueOf(runtime::readSceneFile(write("s.scene.json", plain))), plain);
}

}  // namespace
