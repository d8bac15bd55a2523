/*
 * Launches the app and checks the way to the main scene and what can disturb it: the dataset copy,
 * the order of scenes, the side menu, timed scene changes and a damaged or occupied data folder.
 * launch() alone goes straight to the main scene, launch(std::nullopt) begins with the first one,
 * and a scene name starts there. The tests then move time on with run() or single frames and
 * compare scene, files and recorded events. Anything that has to be wrong at start is put into the
 * data folder before the launch.
 */
#include <fstream>

#include "app/CambiarDeEscenaPorTiempo.h"
#include "app/GameManager.h"
#include "platform/core/Animator.h"
#include "platform/core/Ui.h"
#include "platform/settings/WorldSettings.h"
#include "platform/web/WorldWeb.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ResultOf.h"

using namespace tarvena;
using runtime::TargetStatus;
using tarvena::testing::AppFixture;

namespace {
// Reads in binary mode so that the bytes compare exactly. A file that cannot be opened gives an
// empty string.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
}  // namespace

class StartUp : public AppFixture {};

TEST_F(StartUp, CopiesTheDatasetThenReachesTheMainSceneEvenWithTheCameraDenied) {
    launch(std::nullopt);
    // The answer is set before time runs, so it is in place when the start scenes ask for the
    // camera.
    world().device().answerPermission("android.permission.CAMERA", false);
    run(1.0);
    EXPECT_EQ(world().sceneName(), "01_PrincipalRA");
    EXPECT_TRUE(saw("permission", "android.permission.CAMERA", "request"));
    // Build index 0, then 7, then 1: the scene lines in order.
    std::vector<std::string> scenes;
    for (auto& e : events)
        if (e.kind == "scene") scenes.push_back(e.subject + " " + e.detail);
    EXPECT_EQ(scenes,
              (std::vector<std::string>{"Extraccion index=0", "Inicio index=7", "01_PrincipalRA index=1"}));
    auto folder = data / "persistent" / "ImageTargets";
    auto packaged = options().streamingAssets / "ImageTargets";
    for (auto name : {"La_Cama_Sol.dat", "La_Cama_Sol.xml"}) {
        EXPECT_EQ(readAll(folder / name), readAll(packaged / name)) << name;
        EXPECT_TRUE(saw("log", "info", "File successfully saved at: " + (folder / name).string())) << name;
    }
    // The dataset must be loaded as well as copied, even though the camera was refused.
    EXPECT_TRUE(world().tracker().knows("Palacio"));
}

TEST_F(StartUp, ALaterRunOverwritesBothDatasetFiles) {
    launch(std::nullopt);
    run(1.0);
    auto folder = data / "persistent" / "ImageTargets";
    // Each stream is a temporary that closes at the end of its statement, so the stale text is on
    // disk before the next launch.
    for (auto name : {"La_Cama_Sol.dat", "La_Cama_Sol.xml"}) std::ofstream(folder / name) << "stale";
    // A data folder serves one app at a time, so this launch depends on the earlier app being
    // gone.
    launch(std::nullopt);
    run(1.0);
    auto packaged = options().streamingAssets / "ImageTargets";
    for (auto name : {"La_Cama_Sol.dat", "La_Cama_Sol.xml"})
        EXPECT_EQ(readAll(folder / name), readAll(packaged / name)) << name;
}

TEST_F(StartUp, AFailedReadKeepsTheCopyOfAnEarlierRunAndStillGoesOn) {
    launch(std::nullopt);
    run(1.0);
    auto folder = data / "persistent" / "ImageTargets";
    std::string good = readAll(folder / "La_Cama_Sol.dat");

    // A packaged folder that lacks the .dat file.
    auto assets = data / "assets";
    // Only the .xml is put here, so reading the .dat fails while the other file can still be
    // copied. That separates one failed file from a missing folder.
    std::filesystem::create_directories(assets / "ImageTargets");
    std::filesystem::copy_file(options().streamingAssets / "ImageTargets" / "La_Cama_Sol.xml",
                               assets / "ImageTargets" / "La_Cama_Sol.xml");
    auto o = options();
    o.streamingAssets = assets;
    launch(std::nullopt, o);
    run(1.0);
    // The content is the same as after the first run, so the failed read has neither emptied nor
    // removed the earlier copy.
    EXPECT_EQ(readAll(folder / "La_Cama_Sol.dat"), good);
    EXPECT_TRUE(saw("log", "error", "kept the copy at: " + (folder / "La_Cama_Sol.dat").string()));
    EXPECT_EQ(world().sceneName(), "01_PrincipalRA");
}

class Menu : public AppFixture {};

TEST_F(Menu, TwoPressesLeaveItClosed) {
    launch();
    auto* menu = component<runtime::Animator>("MenuLateral");
    auto* button = component<runtime::Button>("BotonMenu");
    ASSERT_TRUE(menu && button);
    button->click();
    run(0.1);
    EXPECT_TRUE(menu->getBool("Abierto"));
    // BotonGrandePanel can be found only while the menu is open, so it serves as a second sign
    // beside the animator's flag.
    EXPECT_TRUE(world().find("BotonGrandePanel"));
    button->click();
    run(0.1);
    EXPECT_FALSE(menu->getBool("Abierto"));
    EXPECT_FALSE(world().find("BotonGrandePanel"));
    EXPECT_FALSE(liveGameManager(world())->_panelMenu);
}

TEST_F(Menu, ReturningToTheMainSceneGivesAFreshManager) {
    launch();
    component<runtime::Button>("BotonMenu")->click();
    // Each value is moved away from what a fresh scene has, so that anything carried over from the
    // old manager shows up in the checks after the return.
    liveGameManager(world())->accion = true;
    liveGameManager(world())->accionLuna = true;
    world().device().setOrientation("landscape-left");
    world().loadScene(4);
    run(0.1);
    EXPECT_FALSE(liveGameManager(world())) << "the old manager is gone and no new one has started";
    world().loadScene(1);
    run(0.1);
    ASSERT_TRUE(liveGameManager(world()));
    EXPECT_FALSE(liveGameManager(world())->accion);
    EXPECT_FALSE(liveGameManager(world())->accionLuna);
    EXPECT_FALSE(liveGameManager(world())->_panelMenu);
    EXPECT_FALSE(world().find("BotonGrandePanel"));
    EXPECT_EQ(world().device().orientation(), "portrait");
}

class TimedSceneChange : public AppFixture {};

TEST_F(TimedSceneChange, ZeroDelayLoadsOnTheFirstFrameWithTimeAndTimeScaleZeroHoldsIt) {
    launch();
    auto* timer = world().createObject("Timer")->addComponent<CambiarDeEscenaPorTiempo>();
    timer->tiempoCambio = 0;
    timer->escena = 2;
    // Set before any frame runs, since with a delay of 0 the first bit of scaled time would
    // already change the scene.
    world().time().setTimeScale(0);
    run(1.0);
    EXPECT_EQ(world().sceneName(), "01_PrincipalRA") << "no scaled time has passed";
    world().time().setTimeScale(1);
    // Two frames at normal speed are all the timer gets, so a delay of 0 must not turn into a
    // longer wait.
    world().frame(frameLength);
    world().frame(frameLength);
    EXPECT_EQ(world().sceneName(), "Galeria");
}

TEST_F(TimedSceneChange, TheStartSceneTimerStandsStillAtTimeScaleZero) {
    launch(std::string("Inicio"));
    world().time().setTimeScale(0);
    // Two seconds are far more than the scene needs, as the 0.3 s at normal speed below are enough
    // to leave it. Staying here shows that the timer counts scaled time.
    run(2.0);
    EXPECT_EQ(world().sceneName(), "Inicio");
    world().time().setTimeScale(1);
    run(0.3);
    EXPECT_EQ(world().sceneName(), "01_PrincipalRA");
}

class HostileStart : public AppFixture {};

TEST_F(HostileStart, ADamagedSettingsFileIsReportedInTheTrace) {
    // Nothing has been launched yet, so the folder may not exist, and the stream would not create
    // it.
    std::filesystem::create_directories(data);
    // The text breaks off after the comma. The value 1 could still be picked out of it, but the
    // whole file has to be dropped: the last check asks with a default of 7 and must get 7, not 1.
    std::ofstream(data / "settings.json") << "{\"Idioma\": 1,";
    launch();
    EXPECT_TRUE(saw("log", "error", "settings.json: not valid JSON"))
        << "the store reports while the app is being built";
    EXPECT_TRUE(saw("log", "error", "and started from defaults"));
    EXPECT_EQ(runtime::settings(world()).getInt("Idioma", 7), 7);
}

TEST_F(HostileStart, ABlockedCacheFolderIsOneLogLine) {
    std::filesystem::create_directories(data / "persistent");
    // A plain file of that name keeps the cache folder from being created.
    std::ofstream(data / "persistent" / "cache") << "a file where the folder should be";
    launch();
    EXPECT_EQ(count("log", "error", "Download cache unavailable"), 1u);
    EXPECT_TRUE(runtime::web(world()).cacheReady()) << "downloads go on without the cache";
}

TEST_F(HostileStart, ASecondAppOnTheSameDataFolderIsRefused) {
    launch();
    // Calls AppHost::start directly, so the first app stays alive in host and holds the lock while
    // the second one tries.
    auto second = AppHost::start(options());
    ASSERT_FALSE(second) << "two apps on one data folder";
    EXPECT_EQ(second.error().message,
              "cannot lock data folder " + options().data.string() + ": it is in use by another tarvena");
    host.reset();
    EXPECT_TRUE(succeeded(AppHost::start(options()))) << "the lock goes with the app";
}

TEST_F(HostileStart, ASceneChangeToAMissingBuildIndexStaysWhereItIs) {
    launch();
    run(0.5);
    world().loadScene(42);
    run(0.1);
    EXPECT_EQ(world().sceneName(), "01_PrincipalRA");
    // The old scene's objects must still be there, so the index has to be checked before anything
    // is unloaded.
    EXPECT_NE(world().find("GameManager"), nullptr);
    EXPECT_TRUE(saw("log", "error", "No scene with build index 42"));
}

TEST_F(HostileStart, AContactMessageSentAfterTheCalendarPausedTheAppStillReturnsToTheMainScene) {
    launch();
    run(0.5);
    world().time().setTimeScale(0);  // as the calendar's lost stamp leaves it
    world().setRunSetting("catalogueBaseUrl", "http://127.0.0.1:9/PHPSellos/");  // nothing listens there
    world().loadScene(4);
    run(0.5);
    ASSERT_EQ(world().sceneName(), "Contacto");
    // The button is looked up among inactive objects too, so the press does not depend on its
    // being shown.
    world().findIncludingInactive("BotonEnviar")->getComponent<runtime::Button>()->click();
    // Three seconds leave half a second beyond the 2.5 s wait. If the time scale of 0 set above
    // still held that wait, the scene would remain Contacto.
    run(3);
    EXPECT_EQ(world().sceneName(), "01_PrincipalRA") << "the 2.5 s wait ran at normal speed";
}
