/*
 * Plays short scenario texts against a small world and compares the trace they leave. A test first
 * arranges its objects, then calls play(), which parses the text, attaches the driver and runs the
 * frames, and at last reads the recorded events through lines(). Expected lines hold the time, the
 * kind of event, the object and its details, so a change in the trace's text format shows up here
 * as well.
 */
#include <gtest/gtest.h>

#include "cli/ScenarioDriver.h"
#include "cli/ScenarioParser.h"
#include "platform/core/ScrollView.h"
#include "platform/core/World.h"

namespace tarvena {
namespace {

// A world with a parent turned about the vertical axis and a child under it, driven by a scenario.
class ScenarioDriverTest : public ::testing::Test {
protected:
    runtime::World world;
    std::vector<runtime::TraceEvent> events;
    // Kept as a member, declared before the driver, so that it outlives the driver built from it.
    std::optional<Scenario> scenario;
    std::unique_ptr<ScenarioDriver> driver;
    // These initialisers use `world`, and the child uses `parent`, so the three must stay declared
    // in this order.
    runtime::SceneObject* parent = world.createObject("Sitio Astronauta");
    runtime::SceneObject* child = world.createObject("Astronauta(Clone)", &parent->transform());

    // Meant for one call per test: a second would add another sink and record each event twice.
    // The clock and the sink are set before the driver is attached, so nothing it traces is
    // missed. A failed parse leaves only this function, and the test goes on with its own checks.
    void play(const std::string& text, int frames) {
        world.trace().setClock([this] { return world.time().realtimeSinceStartup(); });
        world.trace().addSink([this](const runtime::TraceEvent& e) { events.push_back(e); });
        auto parse = parseScenario(text, "driver.scn");
        ASSERT_TRUE(parse) << parse.error().message;
        scenario = std::move(*parse);
        driver = std::make_unique<ScenarioDriver>(*scenario);
        driver->attach(world);
        for (int i = 0; i < frames; ++i) world.frame(0.1);
    }

    // Picks the events of one kind, in the order they were traced.
    std::vector<std::string> lines(const std::string& kind) const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e.kind == kind) out.push_back(runtime::Trace::formatText(e));
        return out;
    }
};

TEST_F(ScenarioDriverTest, InspectShowsWorldPlacementAndActiveFlagsAndMovePlacesInWorldSpace) {
    // The quarter turn carries the child's local z onto the world's x, so 2 along z under a parent
    // at x = 1 gives (3,0,0). Going back, the move to (-3,4.25,0.5) lies (-4,4.25,0.5) from the
    // parent, and its z of 0.5 becomes a local x of -0.5.
    parent->transform().setLocalPosition({1, 0, 0});
    parent->transform().setLocalRotation(runtime::Transform::worldTurn({0, 90, 0}));
    child->transform().setLocalPosition({0, 0, 2});
    play(
        "at 0.1 inspect Astronauta(Clone)\n"
        "at 0.2 move \"Astronauta(Clone)\" -3 4.25 0.5\n"
        "at 0.2 inspect \"Astronauta(Clone)\"\n"
        "at 0.3 inspect \"Sitio Astronauta\"\n",
        4);
    EXPECT_EQ(lines("inspect"),
              (std::vector<std::string>{
                  "0.100 inspect Astronauta(Clone) position=(3,0,0) rotation=(0,90,0) active=true "
                  "activeInHierarchy=true",
                  "0.200 inspect Astronauta(Clone) position=(-3,4.25,0.5) rotation=(0,90,0) active=true "
                  "activeInHierarchy=true",
                  "0.300 inspect \"Sitio Astronauta\" position=(1,0,0) rotation=(0,90,0) active=true "
                  "activeInHierarchy=true"}));
    // Moved in world space, so under its turned parent its local position is something else.
    EXPECT_NEAR(child->transform().localPosition().x, -0.5f, 1e-5f);
}

TEST_F(ScenarioDriverTest, InactiveObjectsAreInspectedAndMovedTooAndAMissingOneIsLogged) {
    // Only the parent is switched off: the child keeps its own flag true while activeInHierarchy
    // turns false.
    parent->setActive(false);
    // The missing object is named on the third line of the text, the number its error gives.
    play("at 0.1 move Astronauta(Clone) 0 1 0\nat 0.1 inspect Astronauta(Clone)\nat 0.1 inspect Nadie\n", 2);
    EXPECT_EQ(lines("inspect"),
              (std::vector<std::string>{"0.100 inspect Astronauta(Clone) position=(0,1,0) "
                                        "rotation=(0,0,0) active=true activeInHierarchy=false"}));
    EXPECT_EQ(lines("log"),
              (std::vector<std::string>{"0.100 log error \"scenario line 3: no object named Nadie\""}));
}

// A component adds its own fields to the line, after the placement.
class Grounded : public runtime::Component {
public:
    void inspect(std::vector<runtime::TraceField>& fields) const override {
        fields.push_back({"grounded", true});
    }
};

TEST_F(ScenarioDriverTest, ComponentsAddTheirFieldsToTheInspectLine) {
    child->addComponent<Grounded>();
    play("at 0 inspect Astronauta(Clone)\n", 1);
    ASSERT_EQ(events.size(), 1u);
    // Position, rotation and the two active flags come first, so the component's field has index
    // 4.
    ASSERT_EQ(events[0].fields.size(), 5u);
    EXPECT_EQ(events[0].fields[4].name, "grounded");
    // The detail holds the fields alone, without the time, kind and name that formatText puts
    // before them.
    EXPECT_EQ(events[0].detail,
              "position=(0,0,0) rotation=(0,0,0) active=true activeInHierarchy=true grounded=true");
}

}  // namespace
TEST_F(ScenarioDriverTest, ScrollMovesAScrollViewWithoutABarAsFarAsItGoesAndThroughItsBarWithOne) {
    auto* own = world.createObject("Lista")->addComponent<runtime::ScrollView>();
    auto* withBar = world.createObject("ListaConBarra")->addComponent<runtime::ScrollView>();
    auto* bar = world.createObject("Barra")->addComponent<runtime::Scrollbar>();
    withBar->scrollbar = runtime::Ref<runtime::Scrollbar>(bar);
    // The literals join into one text, so the command split after `scroll` is still a single line.
    // -3 is held at 0, which makes the next scroll to 0 no move and leaves no trace. The list with
    // a bar is moved by setting the bar, so its trace line names Barra.
    play(
        "at 0.1 scroll Lista 0.25\nat 0.2 scroll Lista -3\nat 0.3 scroll Lista 0\nat 0.3 scroll "
        "ListaConBarra 0.5\nuntil 1\n",
        5);
    EXPECT_EQ(own->position(), 0.f);
    EXPECT_EQ(bar->value(), 0.5f);
    EXPECT_EQ(withBar->position(), 0.5f);
    // Each move is traced once; one to where it is already is none.
    EXPECT_EQ(lines("scroll"), (std::vector<std::string>{"0.100 scroll Lista 0.25", "0.200 scroll Lista 0",
                                                         "0.300 scroll Barra 0.5"}));
}

}  // namespace tarvena
