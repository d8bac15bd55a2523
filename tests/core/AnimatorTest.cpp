// Controllers and clips as the runtime plays them: states entered on parameters, triggers and
// exit times, poses reached at given frames on the scaled clock, and the faults a description is
// refused for.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Animator.h"
#include "platform/core/LegacyAnimation.h"
#include "platform/core/Renderer.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "tests/support/EngineRegistry.h"
#include "tests/support/ResultOf.h"

using namespace runtime;
using nlohmann::json;

namespace {

// A door that opens on a bool, a lamp that flashes on a trigger, a dial that follows an int and a
// float, and a book whose legacy clip lifts it; each clip drives an object below its animator.
json scene() {
    // The load test damages entries by their place in these arrays, such as animations[5] for Alto
    // or controllers[2] for Dial, so a new entry belongs at the end of its array. A clip without
    // "length" lasts until its last key: Abre takes 1 s, while one-key clips such as Alto have no
    // length and are plain poses. A curve without "path" moves the object that carries the
    // component, which lets Eleva play on Libro, an object with no children.
    return json::parse(R"({
      "name": "Prueba",
      "resources": {
        "animations": [
          {"name": "Cerrada", "curves": [{"path": "Hoja", "property": "rotation", "keys": [[0, [0, 0, 0]]]}]},
          {"name": "Abre", "curves": [{"path": "Hoja", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}]},
          {"name": "Apagada", "curves": [{"path": "Bombilla", "property": "colour", "keys": [[0, [1, 1, 1, 0]]]}]},
          {"name": "Destello", "curves": [
            {"path": "Bombilla", "property": "colour", "keys": [[0, [1, 1, 1, 0]], [0.5, [1, 1, 1, 1]], [1, [1, 1, 1, 0]]]},
            {"path": "Bombilla", "property": "active", "keys": [[0, true], [1, false]]}]},
          {"name": "Gira", "length": 2, "loop": true, "curves": [
            {"path": "Aguja", "property": "rotation", "keys": [[0, [0, 0, 0]], [2, [0, 0, 360]]]}]},
          {"name": "Alto", "curves": [{"path": "Aguja", "property": "position", "keys": [[0, [0, 2, 0]]]}]},
          {"name": "Eleva", "length": 3, "curves": [
            {"property": "position", "interpolation": "linear", "keys": [[0, [0, 0, 0]], [2, [0, 4, 0]]]},
            {"property": "scale", "interpolation": "step", "keys": [[0, [1, 1, 1]], [1, [2, 2, 2]]]}]}
        ],
        "controllers": [
          {"name": "Puerta", "parameters": {"Abierto": "bool"},
           "states": [{"name": "Cerrada", "animation": "Cerrada"}, {"name": "Abierta", "animation": "Abre"}],
           "transitions": [
             {"from": "Cerrada", "to": "Abierta", "when": [{"parameter": "Abierto", "equals": true}]},
             {"from": "Abierta", "to": "Cerrada", "when": [{"parameter": "Abierto", "equals": false}], "duration": 0.5}]},
          {"name": "Lampara", "parameters": {"Flash": "trigger"},
           "states": [{"name": "Apagada", "animation": "Apagada"}, {"name": "Destello", "animation": "Destello", "speed": 2}],
           "transitions": [
             {"from": "Apagada", "to": "Destello", "when": [{"parameter": "Flash"}]},
             {"from": "Destello", "to": "Apagada", "exitTime": 1}]},
          {"name": "Dial", "parameters": {"Paso": "int", "Nivel": "float"},
           "states": [{"name": "Quieta"}, {"name": "Girando", "animation": "Gira"}, {"name": "Alta", "animation": "Alto"}],
           "transitions": [
             {"from": "any", "to": "Alta", "when": [{"parameter": "Nivel", "greater": 0.5}]},
             {"from": "any", "to": "Girando", "when": [{"parameter": "Paso", "equals": 2}, {"parameter": "Nivel", "less": 0.5}]},
             {"from": "Girando", "to": "Quieta", "when": [{"parameter": "Paso", "notEquals": 2}]}]}
        ]
      },
      "objects": [
        {"id": "puerta", "name": "Puerta", "components": [{"type": "Animator", "controller": {"resource": "Puerta"}}],
         "children": [{"name": "Hoja"}]},
        {"id": "lampara", "name": "Lampara", "components": [{"type": "Animator", "controller": {"resource": "Lampara"}}],
         "children": [{"name": "Bombilla", "components": [{"type": "Renderer"}]}]},
        {"id": "dial", "name": "Dial", "components": [{"type": "Animator", "controller": {"resource": "Dial"}}],
         "children": [{"name": "Aguja"}]},
        {"id": "libro", "name": "Libro", "components": [{"type": "LegacyAnimation", "clip": {"resource": "Eleva"}}]}
      ]
    })");
}

// Builds a fresh world for each test and plays one frame of it, so a test begins with the
// animators in their first states and the pose of those states already applied.
class Animation : public ::testing::Test {
protected:
    void SetUp() override {
        world.time().setFrameRate(10);  // frames of 0.1 s: poses at round times
        // A fatal failure here makes gtest skip the test body, so the lookups below never run
        // against a scene that did not load.
        ASSERT_TRUE(succeeded(SceneLoader(world, classes, "prueba.scene.json").load(scene())));
        frames(1);
    }
    // The frame that enters a state shows its clip at time 0. From there, n more frames put the
    // clip at n x 0.1 s times the state's speed, which is how the frame counts in these tests are
    // worked out.
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(0.1);
    }
    // Takes the object's name, not its "id". The object may be inactive, but it must exist and
    // carry an Animator, because both results are dereferenced at once.
    Animator& animator(const char* name) {
        return *world.findIncludingInactive(name)->getComponent<Animator>();
    }
    Transform& transform(const char* name) { return world.findIncludingInactive(name)->transform(); }
    // The turn about one axis of a local rotation, in degrees.
    static float degrees(const glm::quat& q, const glm::vec3& axis) {
        // glm::angle gives no negative angles, so the sign comes from whether the rotation's own
        // axis points along or against the given one. A rotation of zero has no axis of its own;
        // glm then returns a default one, and the result is still 0.
        return glm::degrees(glm::angle(q)) * (glm::dot(glm::axis(q), axis) < 0 ? -1.f : 1.f);
    }

    // Declared before the world and therefore destroyed after it.
    ClassRegistry classes = engineRegistry();
    World world;
};

// The steps build on each other, and each costs its own frames plus one. Opening is entered at 0
// s, so the next two steps look at 0.5 s and 1.1 s of the clip. Closing blends over 0.5 s along a
// smooth curve: three frames after it began, x = 0.3 / 0.5 = 0.6, and 3x² - 2x³ = 1.08 - 0.432 =
// 0.648 of the way back, which leaves about 31.7 degrees.
TEST_F(Animation, ABoolOpensAndClosesThroughItsStatesAtTheClipsPace) {
    struct Step {
        int frames;         // run this many frames of 0.1 s first
        const char* set;    // then this value of "Abierto" ("" leaves it)
        const char* state;  // the state after one more frame
        float turn;         // and the leaf's turn about y
    } steps[] = {
        {0, "", "Cerrada", 0},
        {0, "true", "Abierta", 0},    // entered in the frame it is set, at the clip's start
        {4, "", "Abierta", 45},       // 0.5 s into a 1 s turn to 90
        {5, "", "Abierta", 90},       // the end pose stays
        {0, "false", "Cerrada", 90},  // eases back over 0.5 s from where it was
        {2, "", "Cerrada", 90 - 90 * 0.648f},
        {3, "", "Cerrada", 0},
    };
    Animator& door = animator("Puerta");
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.state) + " after " + s.set);
        frames(s.frames);
        if (std::string(s.set) == "true") door.setBool("Abierto", true);
        if (std::string(s.set) == "false") door.setBool("Abierto", false);
        frames(1);
        EXPECT_EQ(door.stateName(), s.state);
        // An opening leaf turns 9 degrees a frame, so a tolerance of half a degree still catches a
        // pose that is one frame early or late.
        EXPECT_NEAR(degrees(transform("Hoja").localRotation(), {0, 1, 0}), s.turn, 0.5f);
    }
}

// The lamp goes out and back by itself: the trigger starts the flash and the end of the clip
// finishes it. The test checks that one trigger gives exactly one flash, and that what the clip
// did to the bulb's active flag outlasts the state.
TEST_F(Animation, ATriggerIsUsedUpByTheTransitionThatTestsItAndTheExitTimeReturns) {
    Animator& lamp = animator("Lampara");
    auto* bulb = world.findIncludingInactive("Bombilla");
    Renderer& light = *bulb->getComponent<Renderer>();
    EXPECT_EQ(light.tint.a, 0.f) << "the first state's pose is there from the first frame";

    lamp.setTrigger("Flash");
    frames(1);
    EXPECT_EQ(lamp.stateName(), "Destello");
    EXPECT_FALSE(lamp.getBool("Flash")) << "taken, the trigger is spent";
    // The entering frame showed the clip at 0, and two more at speed 2 give 2 x 0.1 x 2 = 0.4 s.
    // Alpha rises linearly from 0 to 1 between the keys at 0 and 0.5 s, so it stands at 0.4 / 0.5
    // = 0.8.
    frames(2);  // at twice the clip's speed, 0.4 s into its 1 s
    EXPECT_NEAR(light.tint.a, 0.8f, 1e-4);
    EXPECT_TRUE(bulb->activeSelf());
    // Three more frames bring the clip from 0.4 s to 1 s, where the key that switches the bulb off
    // and the exit time of 1 meet. Apagada has a curve for the colour but none for "active", so
    // going back to it does not switch the bulb on again.
    frames(3);  // past its end: the clip switched the bulb off, the exit time took it back
    EXPECT_FALSE(bulb->activeSelf());
    EXPECT_EQ(lamp.stateName(), "Apagada");
    frames(5);
    EXPECT_EQ(lamp.stateName(), "Apagada") << "no trigger left to flash again";
}

// Each row starts from the state the row before it left. With 2 and 0.6 the step matches but the
// level is too high for Girando, since all conditions of a transition must hold, so the dial goes
// to Alta. In the last row both the way to Alta and the one from Girando to Quieta have their
// conditions met, and the dial must end in Alta.
TEST_F(Animation, IntAndFloatConditionsAndTransitionsFromAnyState) {
    Animator& dial = animator("Dial");
    struct Step {
        int paso;
        float nivel;
        const char* state;
    } steps[] = {
        {0, 0, "Quieta"},  {2, 0, "Girando"},    {2, 0.4f, "Girando"}, {3, 0.4f, "Quieta"},
        {2, 0.6f, "Alta"}, {2, 0.2f, "Girando"}, {1, 0.9f, "Alta"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.paso) + " " + std::to_string(s.nivel));
        dial.setInteger("Paso", s.paso);
        dial.setFloat("Nivel", s.nivel);
        frames(1);
        EXPECT_EQ(dial.stateName(), s.state);
    }
    // Alto's only key is at 0 and the transition has no duration, so the needle is at its full
    // height in the frame that enters Alta.
    EXPECT_EQ(transform("Aguja").localPosition(), glm::vec3(0, 2, 0));
}

// Paso stays 2 throughout, so the transition from any state to Girando keeps its condition met
// while Girando plays. The needle turning on shows that this does not enter the state again and
// restart the clip.
TEST_F(Animation, ALoopingClipWrapsAndSpeedTimeScaleAndDisablingHoldItsPose) {
    Animator& dial = animator("Dial");
    dial.setInteger("Paso", 2);
    frames(1);
    auto turn = [&] { return transform("Aguja").localRotation(); };
    // Whether the needle turned by `degrees` about z from `from`.
    auto turnedBy = [&](const glm::quat& from, float degrees) {
        // The turn is applied on top of a starting rotation, so the same check serves for an
        // absolute angle, from the identity, and for progress since an earlier pose.
        const glm::quat expected = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)) * from;
        // A quaternion and its negative are the same rotation, hence the absolute value. The dot
        // product is the cosine of half the angle between the two: 0.9999 allows about 1.6
        // degrees, while one frame turns the needle by 18.
        return std::abs(glm::dot(expected, turn())) > 0.9999f;
    };
    // The clip's two keys, 0 and 360 degrees, are the same orientation. The quarter turn is only
    // reached if the angles themselves are interpolated; a blend between the two rotations would
    // stand still.
    frames(5);  // 0.5 s of a 2 s turn
    EXPECT_TRUE(turnedBy(glm::quat(1, 0, 0, 0), 90));
    frames(20);  // 2.5 s: once round and a quarter again
    EXPECT_TRUE(turnedBy(glm::quat(1, 0, 0, 0), 90));

    // Three ways to stop the needle, each with the call that undoes it. Each release must put back
    // the normal pace, because the next entry measures from where this one ended.
    struct Hold {
        const char* what;
        std::function<void()> hold, release;
    } holds[] = {
        {"time scale 0", [&] { world.time().setTimeScale(0); }, [&] { world.time().setTimeScale(1); }},
        {"speed 0", [&] { dial.setSpeed(0); }, [&] { dial.setSpeed(1); }},
        {"disabled", [&] { dial.setEnabled(false); }, [&] { dial.setEnabled(true); }},
    };
    // Seven held frames must not move the needle, and five free ones must then add exactly 90
    // degrees. A clip that ran on unseen while held would be 7 x 18 = 126 degrees too far, and one
    // that restarted would show up once the needle is away from its starting angle.
    for (const auto& h : holds) {
        SCOPED_TRACE(h.what);
        const glm::quat before = turn();
        h.hold();
        frames(7);
        EXPECT_TRUE(turnedBy(before, 0));
        h.release();
        frames(5);
        EXPECT_TRUE(turnedBy(before, 90));
    }
    // Speed 2 doubles the animator's pace: five frames are 1 s of the 2 s clip, half a turn.
    dial.setSpeed(2);
    const glm::quat before = turn();
    frames(5);
    EXPECT_TRUE(turnedBy(before, 180)) << "twice as fast";
}

// Unlike a state of an Animator, a legacy clip has already advanced in the first frame after
// play(): the height is 4 / 2 x 0.1 = 0.2, not 0. It does not start by itself either, as the frame
// run in SetUp left it stopped.
TEST_F(Animation, ALegacyClipPlaysOnTheScaledClockAndHoldsWhereItStopped) {
    auto& book = *world.findIncludingInactive("Libro")->getComponent<LegacyAnimation>();
    EXPECT_FALSE(book.isPlaying());
    book.play();
    frames(1);
    EXPECT_NEAR(transform("Libro").localPosition().y, 0.2f, 1e-4);
    EXPECT_EQ(transform("Libro").localScale(), glm::vec3(1));
    world.time().setTimeScale(0);
    frames(10);
    EXPECT_NEAR(transform("Libro").localPosition().y, 0.2f, 1e-4) << "frozen with the clock";
    world.time().setTimeScale(1);
    // With the frozen frames not counted, the clip is at 1.1 s. The height is 2 x 1.1 = 2.2, and
    // the step key at 1 s has just been passed, so the scale has jumped from 1 to 2 with nothing
    // in between.
    frames(10);
    EXPECT_NEAR(transform("Libro").localPosition().y, 2.2f, 1e-4);
    EXPECT_EQ(transform("Libro").localScale(), glm::vec3(2)) << "a step key holds until the next";
    book.stop();
    EXPECT_FALSE(book.isPlaying());
    frames(5);
    EXPECT_NEAR(transform("Libro").localPosition().y, 2.2f, 1e-4);
    book.play();
    // 31 frames make 3.1 s, clearly past the end even if the sum of 0.1 s steps is rounded. The
    // last position key is at 2 s, so the height has rested at 4 for the final second of the clip.
    frames(31);
    EXPECT_FALSE(book.isPlaying()) << "past the clip's 3 s";
    EXPECT_NEAR(transform("Libro").localPosition().y, 4.f, 1e-4);
}

TEST_F(Animation, ACloneAnimatesItsOwnObjectsAndStartsFromItsFirstState) {
    animator("Puerta").setBool("Abierto", true);
    frames(10);
    // The door is 0.9 s into its turn when it is copied, so the copy is made from a moving
    // original with "Abierto" set.
    SceneObject* copy = world.instantiate(*world.find("Puerta"));
    frames(5);
    Animator& cloned = *copy->getComponent<Animator>();
    EXPECT_EQ(cloned.stateName(), "Abierta") << "it copied the parameter and the state";
    cloned.setBool("Abierto", false);
    // One second covers the frame that enters Cerrada and the 0.5 s blend after it.
    frames(10);
    EXPECT_NEAR(degrees(transform("Hoja").localRotation(), {0, 1, 0}), 90, 0.5f) << "the original stays open";
    // There are now two objects called Hoja, so the copy's leaf is reached through its parent and
    // not by name.
    EXPECT_NEAR(degrees(copy->transform().child(0)->localRotation(), {0, 1, 0}), 0, 0.5f);
}

// Descriptions refused whole, each with the file, the entry or object, and the field.
TEST(AnimationLoad, BadCurvesControllersAndPathsAreRefusedNamingWhere) {
    // The fault, the change that brings it about, and a part of the message it must give. Each
    // change is made to a fresh description and is meant to be its only fault. The first case sets
    // the second key's time to 0, equal to the first, so times must strictly increase.
    struct Case {
        const char* fault;
        std::function<void(json&)> damage;
        const char* message;
    } cases[] = {
        {"times that go back",
         [](json& d) { d["resources"]["animations"][1]["curves"][0]["keys"][1][0] = 0; },
         "field resources.animations.Abre: curves[0].keys[1]: times must increase"},
        {"a value of the wrong size",
         [](json& d) {
             // A colour takes four numbers; these three would be right for a position, rotation or
             // scale.
             d["resources"]["animations"][2]["curves"][0]["keys"][0][1] = {1, 1, 1};
         },
         "field resources.animations.Apagada: curves[0].keys[0]: expected [r, g, b, a]"},
        {"a property nobody animates",
         [](json& d) { d["resources"]["animations"][0]["curves"][0]["property"] = "size"; },
         "curves[0].property: expected position, rotation, scale, active or colour"},
        {"a value beyond bounds",
         [](json& d) {
             d["resources"]["animations"][0]["curves"][0]["keys"][0][1] = {0, 1e30, 0};
         },
         "curves[0].keys[0]: expected a number from -1e+06 to 1e+06"},
        {"too many keys",
         [](json& d) {
             json keys = json::array();
             // One key more than the limit of 4096. The times still increase and the values are
             // valid, so only the count can be refused.
             for (int i = 0; i < 4097; ++i) keys.push_back({i * 0.01, {0, 0, 0}});
             d["resources"]["animations"][0]["curves"][0]["keys"] = keys;
         },
         "curves[0].keys: more than 4096 keys"},
        {"a loop of no length", [](json& d) { d["resources"]["animations"][5]["loop"] = true; },
         "field resources.animations.Alto: loop: a looping clip needs a length"},
        {"a state's clip that does not exist",
         [](json& d) { d["resources"]["controllers"][0]["states"][1]["animation"] = "Nada"; },
         "field resources.controllers.Puerta: states[1].animation: no animation Nada"},
        {"a parameter not declared",
         [](json& d) { d["resources"]["controllers"][0]["transitions"][0]["when"][0]["parameter"] = "X"; },
         "transitions[0].when[0].parameter: X is not among the parameters"},
        {"a trigger given a value",
         [](json& d) { d["resources"]["controllers"][1]["transitions"][0]["when"][0]["equals"] = true; },
         "transitions[0].when[0]: a trigger is tested by its name alone"},
        {"a bool compared as a number",
         [](json& d) {
             // A list of pairs that each begin with a string becomes a JSON object, so this
             // replaces the whole condition and leaves no "equals" beside "greater".
             d["resources"]["controllers"][0]["transitions"][0]["when"][0] = {{"parameter", "Abierto"},
                                                                              {"greater", 0}};
         },
         "a bool is tested with \"equals\" or \"notEquals\" true or false"},
        {"a transition held back by nothing",
         [](json& d) { d["resources"]["controllers"][0]["transitions"][0].erase("when"); },
         "transitions[0]: a transition needs a condition or an exit time"},
        {"states that hand on to each other at once",
         [](json& d) {
             // Quieta has no clip and may leave at exit time 0. Alta's clip has no length, so its
             // end, exit time 1, is reached on entry. Neither state would last, and the controller
             // could go round without ever finishing a frame.
             d["resources"]["controllers"][2]["transitions"] = json::parse(
                 R"([{"from": "Quieta", "to": "Alta", "exitTime": 0}, {"from": "Alta", "to": "Quieta", "exitTime": 1}])");
         },
         "transitions: Quieta -> Alta -> Quieta pass on at once, round and round"},
        {"a path to no object",
         [](json& d) { d["resources"]["animations"][1]["curves"][0]["path"] = "Hoja/Pomo"; },
         "object Puerta: field Animator.controller: controller Puerta: animation Abre: no object Hoja/Pomo "
         "below Puerta"},
        {"a colour for an object that draws nothing",
         [](json& d) { d["objects"][1]["children"][0]["components"] = json::array(); },
         "object Lampara: field Animator.controller: controller Lampara: animation Apagada: Bombilla has no "
         "Renderer"},
        {"a legacy clip off its object",
         [](json& d) { d["objects"][3]["components"][0]["clip"]["resource"] = "Abre"; },
         "object Libro: field LegacyAnimation.clip: animation Abre: no object Hoja below Libro"},
        {"an unknown controller",
         [](json& d) { d["objects"][0]["components"][0]["controller"]["resource"] = "Ventana"; },
         "object Puerta: field Animator.controller: unknown resource Ventana"},
    };
    ClassRegistry classes = engineRegistry();
    {
        // The undamaged description must load first; otherwise the cases below could be refused
        // for a reason that has nothing to do with their damage.
        World fine;
        ASSERT_TRUE(succeeded(SceneLoader(fine, classes, "prueba.scene.json").load(scene())));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        json d = scene();
        c.damage(d);
        World world;
        auto loaded = SceneLoader(world, classes, "prueba.scene.json").load(d);
        ASSERT_FALSE(loaded);
        // Finding the text at position 0 means the message starts with it, so the file is named
        // before the entry and the field.
        EXPECT_EQ(loaded.error().message.rfind("cannot load prueba.scene.json: ", 0), 0u)
            << loaded.error().message;
        EXPECT_NE(loaded.error().message.find(c.message), std::string::npos) << loaded.error().message;
        // A refused description leaves nothing behind, not even the objects that come before the
        // faulty one.
        EXPECT_EQ(world.objectCount(), 0u);
    }
}

}  // namespace
