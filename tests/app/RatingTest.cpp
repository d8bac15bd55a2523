/*
 * Launches the app repeatedly over one data folder and follows two stored integers, Sesiones and
 * Valorado, which decide whether the rating prompt opens. Each session() is a fresh launch, so the
 * count and the rated mark reach the next one through the settings alone. The tests then press
 * buttons of the prompt or of the rating screen and compare the opened addresses, the stored
 * values and the current scene.
 */
#include "app/LinkAddresses.h"
#include "platform/core/Animator.h"
#include "platform/core/Ui.h"
#include "platform/settings/WorldSettings.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ResultOf.h"

using namespace tarvena;
using tarvena::testing::AppFixture;

namespace {

// The session counter of the start scene, the rating prompt of the main AR scene and the rating
// screen, run after run on one data folder.
class Rating : public AppFixture {
protected:
    // Read by session() at each launch, so a test has to change it before the session it is meant
    // for.
    std::string platform = "android";

    // One run of the app from its first scene, up to the main AR scene.
    void session() {
        auto o = options();
        o.platform = platform;
        launch(std::nullopt, o);
        // One second is enough for the start scenes to pass; the assertion after it stops a
        // session that got stuck on the way.
        run(1.0);
        ASSERT_EQ(world().sceneName(), "01_PrincipalRA");
    }
    bool promptShown() { return component<runtime::Animator>("PopUpValoracion")->getBool("Abierto"); }
    // A failed ASSERT_TRUE returns from this helper only, so the calling test still goes on to its
    // next check. The 0.1 s after the click lets a scene change or an animator flag take effect
    // before the caller looks.
    void click(const std::string& button) {
        auto* o = world().find(button);
        ASSERT_TRUE(o) << "no active " << button;
        o->getComponent<runtime::Button>()->click();
        run(0.1);
    }
    // Gives -1 for a key that was never stored, which no session count or rated mark in these
    // tests uses.
    int stored(const std::string& key) { return runtime::settings(world()).getInt(key, -1); }
    // Lists url events in order, with the detail after a space when there is one. A page that
    // opened has an empty detail and appears as the bare address, while a refused one appears as
    // the address followed by "refused reason=...", so one comparison tells both apart.
    std::vector<std::string> urls() const {
        std::vector<std::string> out;
        for (auto& e : events)
            if (e.kind == "url") out.push_back(e.subject + (e.detail.empty() ? "" : " " + e.detail));
        return out;
    }
};

TEST_F(Rating, NoPromptInTheFirstTwoSessionsThenUntilTheStoreButtonIsUsedOnce) {
    session();
    EXPECT_EQ(stored("Sesiones"), 1);
    EXPECT_FALSE(promptShown());
    session();
    EXPECT_FALSE(promptShown());

    // The third session is the first to show the prompt: the count goes 1, 2, 3 and the prompt
    // stays closed for the first two.
    session();
    EXPECT_EQ(stored("Sesiones"), 3);
    EXPECT_TRUE(promptShown());
    click("BotonSaltarPopUp");
    EXPECT_FALSE(promptShown());
    EXPECT_EQ(stored("Valorado"), -1) << "skipping stores nothing";
    EXPECT_TRUE(urls().empty());

    session();
    EXPECT_TRUE(promptShown()) << "skipped, it comes back at the next start";
    click("BotonStorePopUp");
    EXPECT_FALSE(promptShown());
    EXPECT_EQ(stored("Valorado"), 1);
    EXPECT_EQ(urls(), std::vector<std::string>{kEnlaceStoreAndroid.fallback});

    // The count still rises to 5, far enough for a prompt, so it is the stored Valorado of 1 that
    // keeps it closed.
    session();
    EXPECT_EQ(stored("Sesiones"), 5);
    EXPECT_FALSE(promptShown());
}

TEST_F(Rating, SessionsAreCountedOncePerRunNotPerVisitOfTheMainScene) {
    session();
    // The main scene is entered three times in this run: by session(), by the skip button and by
    // name. Sesiones must still be 1 at the end.
    world().loadScene(5);
    run(0.1);
    click("BotonSaltarValoracion");
    EXPECT_EQ(world().sceneName(), "01_PrincipalRA");
    world().loadScene(6);
    run(0.1);
    world().loadScene("01_PrincipalRA");
    run(0.1);
    EXPECT_EQ(stored("Sesiones"), 1);
}

TEST_F(Rating, EachPlatformGoesToItsOwnStorePageAndAnyOtherChangesNothing) {
    struct Case {
        const char* platform;
        const char* promptOpens;  // null: nothing happens
        const char* screenOpens;
    };
    const Case cases[] = {
        {"android", kEnlaceStoreAndroid.fallback, kEnlaceStoreAndroid.fallback},
        // The prompt's iPhone button goes to the store's front page, the screen's to the app's page.
        {"iphone", kEnlaceStoreIphoneGeneral.fallback, kEnlaceStoreIphone.fallback},
        {"other", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        // Clears the count and the rated mark of the previous platform; without this the row after
        // a rated one would never see the prompt.
        std::filesystem::remove_all(data);
        platform = c.platform;
        for (int i = 0; i < 3; ++i) session();
        ASSERT_TRUE(promptShown());
        click("BotonStorePopUp");
        if (c.promptOpens) {
            EXPECT_EQ(urls(), std::vector<std::string>{c.promptOpens});
            EXPECT_EQ(stored("Valorado"), 1);
            EXPECT_FALSE(promptShown());
        } else {
            EXPECT_TRUE(urls().empty());
            EXPECT_EQ(stored("Valorado"), -1);
            EXPECT_TRUE(promptShown()) << "the prompt stays";
        }

        // The prompt may have stored the mark already, so it is taken away to prove that the
        // rating screen stores it by itself. On the "other" platform there is nothing to remove,
        // and that must succeed too.
        ASSERT_TRUE(succeeded(runtime::settings(world()).remove("Valorado")));
        click("BotonValoracion");
        ASSERT_EQ(world().sceneName(), "Valoracion");
        // Drops the address opened by the prompt, so that urls() below holds only what the rating
        // screen opens.
        events.clear();
        click("BotonStoreValoracion");
        EXPECT_EQ(world().sceneName(), "Valoracion") << "the screen stays";
        if (c.screenOpens) {
            EXPECT_EQ(urls(), std::vector<std::string>{c.screenOpens});
            EXPECT_EQ(stored("Valorado"), 1);
        } else {
            EXPECT_TRUE(urls().empty());
            EXPECT_EQ(stored("Valorado"), -1);
        }
    }
}

TEST_F(Rating, StoreAddressesAreSettingsAndARefusedOneDoesNotCountAsRated) {
    for (int i = 0; i < 3; ++i) session();
    ASSERT_TRUE(succeeded(
        runtime::settings(world()).setString("EnlaceStoreAndroid", "https://store.example/tarvena")));
    click("BotonStorePopUp");
    EXPECT_EQ(urls(), std::vector<std::string>{"https://store.example/tarvena"});
    EXPECT_EQ(stored("Valorado"), 1);

    // Without the rated mark the next session shows the prompt again, now with an address that
    // cannot be opened.
    ASSERT_TRUE(succeeded(runtime::settings(world()).remove("Valorado")));
    ASSERT_TRUE(succeeded(runtime::settings(world()).setString("EnlaceStoreAndroid", "javascript:alert(1)")));
    session();
    ASSERT_TRUE(promptShown());
    click("BotonStorePopUp");
    EXPECT_EQ(urls(), std::vector<std::string>{
                          "javascript:alert(1) refused reason=\"not an address: Unsupported URL scheme\""});
    EXPECT_EQ(stored("Valorado"), -1) << "the user never reached the store";
    // A refused address still closes the prompt, unlike an unknown platform, where it stays open.
    // As nothing was stored, the next session may ask again.
    EXPECT_FALSE(promptShown());
}

TEST_F(Rating, TheRatingScreensSkipButtonReturnsToTheMainScene) {
    session();
    click("BotonValoracion");
    ASSERT_EQ(world().sceneName(), "Valoracion");
    click("BotonSaltarValoracion");
    EXPECT_EQ(world().sceneName(), "01_PrincipalRA");
    EXPECT_EQ(world().sceneIndex(), 1);
}

TEST_F(Rating, ASessionCountAtItsLargestStaysThere) {
    session();
    // One more session would take 2147483647 past the range of int, which is undefined for signed
    // numbers. A count that wrapped to a negative value would also fall below 3 and hide the
    // prompt, hence the check on it below.
    ASSERT_TRUE(succeeded(runtime::settings(world()).setInt("Sesiones", std::numeric_limits<int>::max())));
    session();
    EXPECT_EQ(stored("Sesiones"), std::numeric_limits<int>::max());
    EXPECT_TRUE(promptShown());
}

}  // namespace
