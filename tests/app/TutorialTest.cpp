/*
 * Steps through the tutorial by clicking its buttons and compares its three records of progress:
 * the "Estado" integer of the animators, the "Inicio" setting and the component's own estado.
 * Every test launches first and runs some frames before it looks at the scene. Loading scene 1
 * again or launching again then shows what the stored setting carries over, since progress held
 * only by the old objects is gone.
 */
#include "app/TutorialInicio.h"
#include "platform/core/Animator.h"
#include "platform/core/Ui.h"
#include "platform/settings/WorldSettings.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ResultOf.h"

using namespace tarvena;
using tarvena::testing::AppFixture;

namespace {

// The first-run tutorial of the main AR scene as shipped.
class Tutorial : public AppFixture {
protected:
    void click(const std::string& button) {
        // A failed ASSERT returns from this helper only, so the calling test goes on to its next
        // line.
        auto* b = world().find(button) ? world().find(button)->getComponent<runtime::Button>() : nullptr;
        ASSERT_TRUE(b) << "no active button " << button;
        b->click();
        run(0.1);
    }
    // The tutorial's three elements are shown at this step.
    void expectShownAt(int step) {
        for (const char* name : {"Tutorial01", "Tutorial02", "Tutorial03"}) {
            ASSERT_TRUE(world().find(name)) << name << " is hidden";
            EXPECT_EQ(component<runtime::Animator>(name)->getInteger("Estado"), step) << name;
        }
    }
    void expectHidden() {
        for (const char* name : {"Tutorial01", "Tutorial02", "Tutorial03", "BotonSiguienteTutorial"})
            EXPECT_FALSE(world().find(name)) << name << " is shown";
    }
    // The default -1 tells a missing key apart from a stored 0, which the menu entry writes.
    int stored(const std::string& key) { return runtime::settings(world()).getInt(key, -1); }
};

TEST_F(Tutorial, TheFirstRunShowsItAndTheFirstStepStoresThatItStartedEvenIfLeftEarly) {
    launch();
    run(0.1);
    expectShownAt(0);
    EXPECT_EQ(stored("Inicio"), -1) << "nothing is stored before the first step";

    click("BotonSiguienteTutorial");
    expectShownAt(1);
    EXPECT_EQ(stored("Inicio"), 1);
    EXPECT_TRUE(saw("setting", "Inicio", "=1"));
    click("BotonSiguienteTutorial");
    expectShownAt(2);

    // Left before its last step: gone now, and not shown at the next load of the scene either.
    click("BotonSalirTutorial");
    EXPECT_FALSE(world().findIncludingInactive("Tutorial"));
    world().loadScene(1);
    run(0.1);
    expectHidden();
    launch();
    run(0.1);
    expectHidden();
    // The second click took the animators to 2, but the component created by this launch starts
    // from the stored 1.
    EXPECT_EQ(component<TutorialInicio>("Tutorial")->estado, 1);
}

TEST_F(Tutorial, LeftBeforeAnyStepItIsGoneForThisVisitAndShowsAgainAtTheNextLoad) {
    launch();
    run(0.1);
    click("BotonSalirTutorial");
    EXPECT_FALSE(world().findIncludingInactive("Tutorial"));
    EXPECT_EQ(stored("Inicio"), -1) << "leaving writes no setting";
    // Searching backwards from position 0 can match only at the start, so this covers every key
    // that begins with "Inicio".
    for (auto& e : events)
        EXPECT_FALSE(e.kind == "setting" && e.subject.rfind("Inicio", 0) == 0) << e.subject;

    world().loadScene(1);
    run(0.1);
    expectShownAt(0);
}

TEST_F(Tutorial, TheMenuEntryShowsItAgainFromTheStart) {
    launch();
    run(0.1);
    click("BotonSiguienteTutorial");
    world().loadScene(1);
    run(0.1);
    expectHidden();

    click("BotonTutorial");
    EXPECT_EQ(stored("Inicio"), 0);
    EXPECT_EQ(world().sceneName(), "01_PrincipalRA");
    expectShownAt(0);
    EXPECT_EQ(component<TutorialInicio>("Tutorial")->estado, 0);
}

TEST_F(Tutorial, AnInicioOtherThanZeroOrOneNeitherHidesNorStepsIt) {
    launch();
    ASSERT_TRUE(succeeded(runtime::settings(world()).setInt("Inicio", 7)));
    world().loadScene(1);
    run(0.1);
    for (const char* name : {"Tutorial01", "Tutorial02", "Tutorial03"})
        EXPECT_TRUE(world().find(name)) << name;
    EXPECT_EQ(component<TutorialInicio>("Tutorial")->estado, 7);
    // The animator counts on from the loaded value, 7 + 1 = 8, while the setting becomes 1 and not
    // 8.
    click("BotonSiguienteTutorial");
    EXPECT_EQ(component<runtime::Animator>("Tutorial01")->getInteger("Estado"), 8);
    EXPECT_EQ(stored("Inicio"), 1);
}

}  // namespace
