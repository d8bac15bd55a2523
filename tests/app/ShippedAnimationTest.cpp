// The app's own controllers and clips as shipped: for each animator the scenes use, the parameter
// changes its experience makes (through the app where the app owns them, by hand where it only
// sets them once), against the states entered and the poses reached at given times.
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Animator.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Tap.h"
#include "platform/core/Ui.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ResultOf.h"

using runtime::TargetStatus;
using tarvena::testing::AppFixture;

namespace {

// Shared by every row of the table. The steps are stored as functions that take this fixture, so
// whatever they call has to be public here.
class ShippedAnimation : public AppFixture {
public:
    // For the steps of the table below, which act on the fixture.
    using AppFixture::world;
    // Throws instead of asserting, because GoogleTest's fatal assertions cannot stand in a
    // function that returns a value. The exception leaves the test body, so a wrong name ends the
    // whole test and not just its case.
    runtime::Animator& animator(const std::string& name) {
        auto* a = component<runtime::Animator>(name);
        if (!a) throw std::runtime_error("no animator on " + name);
        return *a;
    }
    // The fatal assertion returns from this helper alone. The loop then goes on to the next step,
    // so a missing button is reported here and usually again by the checks that relied on it.
    void click(const std::string& button) {
        auto* o = world().find(button);
        ASSERT_TRUE(o) << "no active " << button;
        o->getComponent<runtime::Button>()->click();
    }
};

// Which part of the object's local transform a check compares with its value. None leaves the
// state name as the sole thing checked.
enum class Pose { None, Position, Rotation, Scale };

// One entry of a case's script, either something done or something checked. The loop takes entries
// as they are listed and does not sort them, so keep them in ascending time.
struct Step {
    double at;                                      // seconds after launch
    std::function<void(ShippedAnimation&)> action;  // or, when empty, the check below
    const char* object = "";
    const char* state = "";  // "" checks no state
    Pose pose = Pose::None;
    // Read only when a pose is named: a local position, a local scale, or for Rotation the turns
    // about the three axes in degrees.
    glm::vec3 value{0.f};
};

// Returns the report as a function to be run later, so nothing reaches the tracker while the table
// is being built. The captured pointer is copied and not its text, so pass a string literal or
// something else that outlives the case.
std::function<void(ShippedAnimation&)> found(const char* target) {
    return [=](ShippedAnimation& f) {
        f.world().tracker().report(target, TargetStatus::Tracked, runtime::StatusInfo::Normal);
    };
}
// The counterpart of found: NoPose is the status that counts as a loss in these cases.
std::function<void(ShippedAnimation&)> lost(const char* target) {
    return [=](ShippedAnimation& f) {
        f.world().tracker().report(target, TargetStatus::NoPose, runtime::StatusInfo::Normal);
    };
}
// Writes the parameter straight into the animator, with no app script in between. Used for the
// panels, where the controller's answer to the parameter is what matters.
std::function<void(ShippedAnimation&)> setBool(const char* object, const char* name, bool value) {
    return [=](ShippedAnimation& f) { f.animator(object).setBool(name, value); };
}
// Goes through the button's own click, so whatever the app has attached to it runs and changes the
// animators.
std::function<void(ShippedAnimation&)> clickOn(const char* button) {
    return [=](ShippedAnimation& f) { f.click(button); };
}

// A scene launched afresh with its script. The first text appears in failure messages, the only
// sign of which row of the table went wrong.
struct Case {
    const char* what;
    const char* scene;
    bool offline;
    std::vector<Step> steps;
};

// Builds a checking step. The nullptr makes an empty function, and that emptiness is how the loop
// tells a check from an action.
Step at(double t, const char* object, const char* state, Pose pose = Pose::None, glm::vec3 value = {}) {
    return {t, nullptr, object, state, pose, value};
}

// Checks are placed on both sides of a change, with room for the clip to play out. For example,
// the cartoonist is found at 0.5 and his screen is due 8.5 s later, at 9.0, so it is still hidden
// at 8.5 and full size at 10.5. It is due to fold 70.5 s after the sighting, at 71.0, hence the
// checks at 70.0 and 72.0.
TEST_F(ShippedAnimation, EachAnimatorEntersItsStatesAndReachesItsPoses) {
    // Where a stamp is lost halfway, two checks after the loss show that the pose is held. The
    // leaf clicked at 38.0 and lost at 38.6 stands at 90 degrees at both 39.0 and 40.0, and
    // reaches 180 by 42.0 once the stamp is found again at 40.5.
    const Case cases[] = {
        {"the side menu slides in from the left and out again",
         "01_PrincipalRA",
         false,
         {at(0.3, "MenuLateral", "Cerrado", Pose::Position, {-1080, 0, 0}),
          {0.5, setBool("MenuLateral", "Abierto", true)},
          at(1.0, "MenuLateral", "Abierto", Pose::Position, {0, 0, 0}),
          {1.1, setBool("MenuLateral", "Abierto", false)},
          at(1.6, "MenuLateral", "Cerrado", Pose::Position, {-1080, 0, 0})}},
        {"the moon: the heart grows, then the surface spreads and the lander descends",
         "01_PrincipalRA",
         true,
         {at(0.3, "Corazon", "Oculto", Pose::Scale, {0, 0, 0}),
          {0.5, found("Luna")},
          at(3.0, "Corazon", "Mostrado"),
          at(3.5, "Cardiograma", "Mostrado", Pose::Scale, {1, 1, 1}),
          at(5.0, "ApoloXI", "Oculta", Pose::Position, {0.1f, 0.35f, 0}),
          at(11.0, "ApoloXI", "Mostrada", Pose::Position, {0.1f, 0.05f, 0}),
          at(11.0, "SuperficieLunar", "Mostrada", Pose::Scale, {1, 1, 1}),
          at(11.0, "Corazon", "Oculto", Pose::Scale, {0, 0, 0})}},
        {"the cathedral rises out of its stamp and sinks when it is lost",
         "01_PrincipalRA",
         true,
         {{0.5, found("Catedral")},
          at(3.0, "Catedral", "Oculta", Pose::Position, {0, -0.3f, 0}),
          at(11.0, "Catedral", "Mostrada", Pose::Position, {0, 0, 0}),
          at(11.0, "Catedral", "Mostrada", Pose::Scale, {1, 1, 1}),
          {11.5, lost("Catedral")},
          at(12.5, "Catedral", "Oculta", Pose::Scale, {1, 0, 1})}},
        {"the book opens, its leaves turn, and a lost stamp freezes a leaf mid-turn",
         "01_PrincipalRA",
         true,
         {{0.5, found("ValoresTiempo")},
          at(9.0, "Libro", "", Pose::Scale, {1, 1, 1}),
          at(9.0, "Libro", "", Pose::Rotation, {-60, 0, 0}),
          {36.0, clickOn("Button Calendario der")},
          at(37.5, "Portada", "Pasando", Pose::Rotation, {0, 0, 180}),
          at(37.5, "Enero", "Cerrada", Pose::Rotation, {0, 0, 0}),
          {38.0, clickOn("Button Calendario der")},
          {38.6, lost("ValoresTiempo")},
          at(39.0, "Enero", "Pasando", Pose::Rotation, {0, 0, 90}),
          at(40.0, "Enero", "Pasando", Pose::Rotation, {0, 0, 90}),
          {40.5, found("ValoresTiempo")},
          at(42.0, "Enero", "Pasando", Pose::Rotation, {0, 0, 180})}},
        {"the cartoonist's screen unfolds once the film's moment comes, and folds away at its end",
         "01_PrincipalRA",
         false,
         {{0.5, found("Mirtel")},
          at(8.5, "PantallaMirtel", "Oculta", Pose::Scale, {0, 0, 0}),
          at(10.5, "PantallaMirtel", "Mostrada", Pose::Scale, {1, 1, 1}),
          at(70.0, "PantallaMirtel", "Mostrada", Pose::Scale, {1, 1, 1}),
          at(72.0, "PantallaMirtel", "Oculta", Pose::Scale, {0, 0, 0})}},
        {"the moon's screen unfolds when the landed lander is tapped",
         "01_PrincipalRA",
         true,
         {{0.5, found("Luna")},
          at(10.0, "PlanoPantalla", "Oculta", Pose::Scale, {0, 0, 0}),
          {10.0, [](ShippedAnimation& f) { runtime::tap(*f.world().findIncludingInactive("ApoloXI")); }},
          at(10.2, "PlanoPantalla", "Mostrada"),
          at(11.0, "PlanoPantalla", "Mostrada", Pose::Scale, {1, 1, 1})}},
        {"the two-part pot lifts into its second part and holds while lost",
         "01_PrincipalRA",
         false,
         {{0.5, found("Caldereta")},
          at(20.0, "ModeloCaldereta", "PrimeraParte"),
          at(27.0, "ModeloCaldereta", "SegundaParte", Pose::Position, {0, 0.06f, 0}),
          {27.5, lost("Caldereta")},
          at(30.0, "ModeloCaldereta", "SegundaParte", Pose::Position, {0, 0.06f, 0})}},
        {"the tutorial's hand moves step by step and all of it goes at the end",
         "01_PrincipalRA",
         false,
         {at(0.3, "Tutorial02", "Paso0", Pose::Position, {-220, -420, 0}),
          {0.5, clickOn("BotonSiguienteTutorial")},
          at(1.5, "Tutorial02", "Paso1", Pose::Position, {220, -420, 0}),
          at(1.5, "Tutorial01", "Paso", Pose::Scale, {1, 1, 1}),
          {1.6, clickOn("BotonSiguienteTutorial")},
          at(2.6, "Tutorial02", "Paso2", Pose::Position, {0, 380, 0}),
          at(2.6, "Tutorial03", "Paso2", Pose::Scale, {1, 1, 1}),
          {2.7, clickOn("BotonSiguienteTutorial")},
          at(3.5, "Tutorial01", "Fuera", Pose::Scale, {0, 0, 0}),
          at(3.5, "Tutorial03", "Fuera", Pose::Scale, {0, 0, 0})}},
        {"the calendar's stamp panel pops up",
         "01_PrincipalRA",
         false,
         {at(0.3, "Panel_sellos_Calendario", "Oculto", Pose::Scale, {0, 0, 0}),
          {0.5, setBool("Panel_sellos_Calendario", "Mostrado", true)},
          at(1.2, "Panel_sellos_Calendario", "Mostrado", Pose::Scale, {1, 1, 1})}},
        {"the search's stamp panel slides up",
         "Buscador",
         false,
         {at(0.3, "PanelSelloIndividual", "Cerrado", Pose::Position, {0, -1920, 0}),
          {0.5, setBool("PanelSelloIndividual", "Abierto", true)},
          at(1.2, "PanelSelloIndividual", "Abierto", Pose::Position, {0, 0, 0})}},
        {"the skier falls on Caida2 and skis on after it",
         "SkiScene",
         false,
         {{0.5, [](ShippedAnimation& f) { f.animator("EsquiadorAvance").setEnabled(true); }},
          at(0.55, "EsquiadorAvance", "Esquiando"),
          {0.6, [](ShippedAnimation& f) { f.animator("EsquiadorAvance").setTrigger("Caida2"); }},
          at(1.3, "EsquiadorAvance", "Caida"),
          at(1.3, "CuerpoEsquiador", "", Pose::Rotation, {0, 0, 85}),
          at(1.3, "CuerpoEsquiador", "", Pose::Position, {0.4f, -0.6f, 0}),
          at(3.0, "EsquiadorAvance", "Esquiando"),
          {3.0, [](ShippedAnimation&
                       f) { EXPECT_FALSE(f.animator("EsquiadorAvance").getBool("Caida2")) << "spent"; }},
          at(3.0, "CuerpoEsquiador", "", Pose::Position, {0, 0, 0})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to be set before the launch, which is given nothing but the scene's name.
        offline = c.offline;
        launch(std::string(c.scene));
        // The table's times count from here, so they hold whatever the clock reads once the launch
        // is done.
        const double start = now();
        for (const auto& s : c.steps) {
            // Each target is reckoned from the start and not from the step before, so rounding to
            // whole frames does not add up over a long case. Steps that share a time, as the check
            // and the tap at 10.0 do, happen in the order listed.
            runUntil(start + s.at);
            if (s.action) {
                s.action(*this);
                continue;
            }
            SCOPED_TRACE(std::string(s.object) + " at " + std::to_string(s.at));
            // Inactive objects are included because a check may concern something the app has
            // hidden. A name that is not found ends the test, along with the cases still to come.
            auto* o = world().findIncludingInactive(s.object);
            ASSERT_TRUE(o);
            // With no state named the animator is not asked for at all, so a part that is merely
            // moved by another object's clip can be checked without having one of its own.
            if (*s.state) {
                EXPECT_EQ(animator(s.object).stateName(), s.state);
            }
            // Local values are what the clips are checked by, so movement of a parent, such as the
            // stamp's own pose, does not enter into it.
            const auto& t = o->transform();
            switch (s.pose) {
                case Pose::None:
                    break;
                case Pose::Position:
                    // The length of the whole difference is bounded, not each axis: 0.0006 off on
                    // all three gives about 0.00104 and fails.
                    EXPECT_LT(glm::length(t.localPosition() - s.value), 1e-3f);
                    break;
                case Pose::Scale:
                    EXPECT_LT(glm::length(t.localScale() - s.value), 1e-3f);
                    break;
                case Pose::Rotation:
                    // A quaternion and its negative are the same rotation, so the sign of the dot
                    // product is dropped; without that a correct half turn could fail. The product
                    // is the cosine of half the angle between the two: 5 degrees apart gives about
                    // 0.99905 and passes, 6 degrees gives about 0.9986 and fails.
                    EXPECT_GT(std::abs(glm::dot(t.localRotation(), runtime::Transform::worldTurn(s.value))),
                              0.999f);  // within 5 degrees
                    break;
            }
        }
    }
}

// A bundle carries its own copies of the clips and controllers its content uses; they are those
// the in-app build of the same content plays.
TEST(ShippedAnimationCopies, EachBundleCarriesTheScenesOwnClipsAndControllers) {
    const auto root = std::filesystem::path(TARVENA_SOURCE_DIR);
    nlohmann::json scene;
    // Both files are gathered into one table, by kind and then by name. If a name occurs in both,
    // the entry from the second file replaces the first.
    for (const char* part : {"scenes/animations/paneles.json", "scenes/animations/principal.json"}) {
        auto read = valueOf(runtime::readSceneFile(root / part));
        for (const char* kind : {"animations", "controllers"})
            for (const auto& e : read["resources"][kind]) scene[kind][e["name"].get<std::string>()] = e;
    }
    for (const char* bundle : {"luna", "catedral", "calendario", "magdalena"}) {
        SCOPED_TRACE(bundle);
        auto read = valueOf(runtime::readSceneFile(root / "content" / (std::string(bundle) + ".json")));
        // Guards against a test that passes by comparing nothing: a list absent from the bundle
        // reads as null, and looping over null does no rounds.
        std::size_t carried = 0;
        for (const char* kind : {"animations", "controllers"})
            for (const auto& e : read["resources"][kind]) {
                const auto name = e["name"].get<std::string>();
                // Asked before the lookup below, since indexing a JSON object with an unknown name
                // would quietly add a null entry.
                ASSERT_TRUE(scene[kind].contains(name)) << name;
                // Compares the entries whole, down to each key and number. The order of keys in an
                // object makes no difference, the order of items in a list does.
                EXPECT_EQ(e, scene[kind][name]) << name;
                ++carried;
            }
        EXPECT_GT(carried, 0u);
    }
}

}  // namespace
