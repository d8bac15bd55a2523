/*
 * Tests loading a JSON description into a World, first a good one and then copies of it with one
 * fault each. The good scene has a menu that refers to an animator and a button whose listener
 * calls the menu, so loading it has to create objects, resolve ids and bind a method by name. A
 * faulty copy must give an error that tells where the fault is, and must leave the world empty.
 * Both tests use a registry of the engine's classes with Menu added.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Ui.h"
#include "platform/core/World.h"
#include "tests/support/EngineRegistry.h"
#include "tests/support/ResultOf.h"

using namespace runtime;
using nlohmann::json;

namespace {
// Records what the loader did to it: whether its reference was set in time and which argument its
// method received.
struct Menu : Behaviour {
    Ref<Animator> anim;
    int opened = 0;
    bool awake = false;
    // Stores whether anim resolves at this moment, so an Awake that ran before the references were
    // filled in would leave false behind.
    void Awake() override { awake = static_cast<bool>(anim); }
    // Adds the argument instead of counting calls, so one click with args [2] gives 2 and a lost
    // argument would show.
    void Open(int times) { opened += times; }
    // The names given here are those the scene text uses: "anim" as a key of the component, "Open"
    // as the method of a listener.
    template <class V>
    void describe(V& v) {
        v.field("anim", anim);
        v.method("Open", &Menu::Open);
    }
};

ClassRegistry registry() {
    ClassRegistry r = engineRegistry();
    r.add<Menu>("Menu");
    return r;
}

// Ids and names differ on purpose of use: references go by id, such as "m", while find goes by
// name, such as "MenuLateral". The Menu's anim refers to its own object, and the field's type
// picks the Animator there.
json goodScene() {
    return json::parse(R"({
      "name": "Test",
      "objects": [
        {"id": "m", "name": "MenuLateral", "components": [{"type": "Animator"}, {"type": "Menu", "anim": {"ref": "m"}}]},
        {"id": "b", "name": "BotonMenu", "components": [
          {"type": "Button", "onClick": [{"ref": "m", "component": "Menu", "method": "Open", "args": [2]}]}]}
      ]})");
}
}  // namespace

TEST(SceneLoader, BuildsObjectsWiresReferencesAndBindsListeners) {
    World world;
    auto r = registry();
    ASSERT_TRUE(succeeded(SceneLoader(world, r, "test.scene.json").load(goodScene())));
    auto* menu = world.find("MenuLateral")->getComponent<Menu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->awake) << "Awake runs once every field is in place";
    world.find("BotonMenu")->getComponent<Button>()->click();
    EXPECT_EQ(menu->opened, 2);
}

// Every case breaks one thing in the good scene. Object 0 holds the Animator and then the Menu,
// object 1 the Button, so the indices in a case tell which class its message must name. Where the
// name itself is missing, the message falls back on the id, b.
TEST(SceneLoader, ErrorsNameTheFileTheObjectAndTheField) {
    struct Case {
        const char* what;
        std::function<void(json&)> damage;
        const char* expected;
    };
    std::vector<Case> cases{
        {"unknown class", [](json& s) { s["objects"][0]["components"][1]["type"] = "Menú"; },
         "cannot load test.scene.json: object MenuLateral: field type: unknown class Menú"},
        {"unknown field", [](json& s) { s["objects"][0]["components"][1]["amin"] = 1; },
         "cannot load test.scene.json: object MenuLateral: field Menu.amin: unknown field"},
        {"unknown reference", [](json& s) { s["objects"][0]["components"][1]["anim"]["ref"] = "zz"; },
         "cannot load test.scene.json: object MenuLateral: field Menu.anim: unknown object id zz"},
        {"unknown method",
         [](json& s) { s["objects"][1]["components"][0]["onClick"][0]["method"] = "Close"; },
         "cannot load test.scene.json: object BotonMenu: field Button.onClick: Menu has no method Close"},
        {"wrong type", [](json& s) { s["objects"][0]["components"][0]["speed"] = "fast"; },
         "cannot load test.scene.json: object MenuLateral: field Animator.speed: expected a number"},
        {"reference of the wrong kind",
         [](json& s) { s["objects"][0]["components"][1]["anim"]["ref"] = "b"; },
         "cannot load test.scene.json: object MenuLateral: field Menu.anim: object b has no"},
        {"unknown field beside enabled",
         [](json& s) {
             // "enabled" is a proper key with a proper value; the misspelt key beside it must
             // still be noticed.
             s["objects"][0]["components"][0]["enabled"] = false;
             s["objects"][0]["components"][0]["sped"] = 1;
         },
         "cannot load test.scene.json: object MenuLateral: field Animator.sped: unknown field"},
        {"unknown object key", [](json& s) { s["objects"][1]["nombre"] = "x"; },
         "cannot load test.scene.json: object BotonMenu: field nombre: unknown key"},
        {"unknown transform key",
         [](json& s) {
             // The value is a good vector, so only the key can be at fault.
             s["objects"][1]["transform"] = {{"posicion", {0, 0, 0}}};
         },
         "cannot load test.scene.json: object BotonMenu: field transform.posicion: unknown key"},
        {"bad vector",
         [](json& s) {
             s["objects"][1]["transform"] = {{"scale", {1, 1}}};
         },
         "cannot load test.scene.json: object BotonMenu: field transform.scale: expected [x, y, z]"},
        {"a pair of the wrong length",
         [](json& s) {
             s["objects"][1]["components"].push_back({{"type", "UiRect"}, {"size", {1, 2, 3}}});
         },
         "cannot load test.scene.json: object BotonMenu: field UiRect.size: expected [x, y]"},
        {"a colour past any sense",
         [](json& s) {
             // 1e300 is a valid JSON number and fits a double, but is far past the largest float,
             // about 3.4e38.
             s["objects"][1]["components"].push_back({{"type", "Image"}, {"color", {1, 1, 1e300, 1}}});
         },
         "cannot load test.scene.json: object BotonMenu: field Image.color: a number beyond"},
        {"missing name", [](json& s) { s["objects"][1].erase("name"); },
         "cannot load test.scene.json: object b: field name: missing name"},
        {"listener without a method",
         [](json& s) { s["objects"][1]["components"][0]["onClick"][0].erase("method"); },
         "cannot load test.scene.json: object BotonMenu: field Button.onClick: a listener needs"},
    };
    auto r = registry();
    for (auto& c : cases) {
        World world;
        // A fresh scene and world for each case, so faults do not add up and nothing loaded
        // earlier is counted.
        json scene = goodScene();
        c.damage(scene);
        auto loaded = SceneLoader(world, r, "test.scene.json").load(scene);
        // Reports the unexpected success without leaving the test, so the remaining cases still
        // run; the error is read only when there is one.
        if (loaded) {
            ADD_FAILURE() << c.what << ": loaded";
        } else {
            // Searches for a part of the message, since some expected texts stop early, such as
            // "object b has no".
            EXPECT_NE(loaded.error().message.find(c.expected), std::string::npos)
                << c.what << ": " << loaded.error().message;
        }
        // This matters most for faults in the second object, where the first one is good and still
        // must not remain.
        EXPECT_EQ(world.objectCount(), 0u) << c.what << ": nothing of a bad file stays";
        EXPECT_EQ(world.behaviourCount(), 0u) << c.what;
    }
}
