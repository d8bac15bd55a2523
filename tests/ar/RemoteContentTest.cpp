/*
 * Follows downloaded content from the first sighting of a stamp to its creation in the scene,
 * through held answers, lost stamps, failed downloads, damaged bundles and a second run over the
 * same cache. The fixture does not launch by itself: a test first prepares the data folder or the
 * scene if it must, then calls launch(), which creates the transport, and only then registers an
 * answer. The number of requests received tells whether the network or the cache was used.
 */
#include <gtest/gtest-spi.h>

#include "ar/AnimacionLuna.h"
#include "ar/TevrinLuna.h"
#include "platform/core/Renderer.h"
#include "tests/ar/ContentWorld.h"

namespace tarvena::testing {
namespace {

// Without the packed bundles the tests of downloaded content fail naming the file, and end.
TEST(ShippedBundle, OneThatIsNotThereIsAFailureNamingIt) {
    // The macro demands exactly one non-fatal failure, the one shippedBundle adds. If no exception
    // came, EXPECT_THROW would add a second failure and the test would fail.
    EXPECT_NONFATAL_FAILURE(EXPECT_THROW(shippedBundle("ninguno"), std::runtime_error),
                            "content/ninguno.bundle is missing");
    EXPECT_FALSE(shippedBundle("luna").empty());
}

using runtime::MemoryTransport;
using runtime::TargetStatus;

class RemoteContent : public ContentWorld {
protected:
    void answerLuna(std::vector<std::uint8_t> bytes) {
        memory->answer(
            bundleUrl("luna.bundle"),
            MemoryTransport::ok(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    }
    // Holds for exactly one clone; a second copy makes it false as well.
    bool content() { return alive("ContenidoLuna(Clone)") == 1; }
    // Being active is not enough: a not-found report disables the renderers under the target, so
    // the renderer is asked too.
    bool indicatorShown() {
        auto* c = object("CargandoLuna");
        return c && c->activeInHierarchy() && c->getComponent<runtime::Renderer>()->enabled();
    }
};

TEST_F(RemoteContent, FirstSightingShowsTheIndicatorUntilTheDownloadEndsThenCreatesAndStartsTheMoon) {
    launch();
    answerLuna(shippedBundle("luna"));
    // While an answer is held, run() advances only the frames asked for and does not wait for the
    // download, so the state in between can be checked.
    memory->holdAnswers(true);
    EXPECT_TRUE(indicatorShown()) << "shown again after the immediate report hid it";
    EXPECT_FALSE(gm().accionLuna);

    report("Luna", TargetStatus::Tracked);
    EXPECT_TRUE(logged("Trackable Luna TRACKED -- NORMAL"));
    run(0.5);
    EXPECT_EQ(requests(), 1u);
    EXPECT_TRUE(indicatorShown());
    EXPECT_FALSE(content());

    memory->release();
    run(0.1);
    EXPECT_FALSE(indicatorShown());
    ASSERT_TRUE(content());
    EXPECT_EQ(object("ContenidoLuna(Clone)")->parent()->name(), "ContenidoLunaSitio");
    EXPECT_TRUE(gm().accionLuna);
    EXPECT_TRUE(component<AnimacionLuna>("ScriptManager")->animCorazon) << "wired by LunaPlantilla";
    EXPECT_TRUE(component<TevrinLuna>("ImageTarget_Luna")->contentInstantiated);
    EXPECT_EQ(alive("ContenidoLuna"), 0u) << "the bundle's templates are gone once cloned";
    run(1.1);
    EXPECT_EQ(count("anim", "Corazon", "Mostrado=true"), 1u);
}

TEST_F(RemoteContent, AFoundReportWhileDownloadingStartsNoSecondTask) {
    launch();
    answerLuna(shippedBundle("luna"));
    memory->holdAnswers(true);
    report("Luna", TargetStatus::Tracked);
    run(0.1);
    // The loss in between makes Detected a new sighting, which has to join the download already
    // running instead of sending another request.
    report("Luna", TargetStatus::NoPose);
    report("Luna", TargetStatus::Detected);
    run(0.1);
    EXPECT_EQ(requests(), 1u);
    memory->release();
    run(0.2);
    EXPECT_EQ(alive("ContenidoLuna(Clone)"), 1u);
}

TEST_F(RemoteContent, LostDuringTheDownloadCreatesTheContentHiddenAndPausedUntilTheNextSighting) {
    launch();
    answerLuna(shippedBundle("luna"));
    memory->holdAnswers(true);
    report("Luna", TargetStatus::Tracked);
    run(0.1);
    report("Luna", TargetStatus::NoPose);
    EXPECT_FALSE(gm().accionLuna);
    memory->release();
    run(0.1);
    EXPECT_TRUE(content());
    EXPECT_TRUE(component<TevrinLuna>("ImageTarget_Luna")->contentInstantiated);
    EXPECT_FALSE(gm().accionLuna) << "the moon does not play with its stamp out of view";
    EXPECT_FALSE(component<runtime::Renderer>("Corazon")->enabled());
    // Two seconds would be enough for the heart, which shows after one, so its absence proves that
    // the count stands still.
    run(2);
    EXPECT_EQ(count("anim", "Corazon", "Mostrado=true"), 0u);
    EXPECT_EQ(count("audio", "AudioManagerLunaESP", "play"), 0u);

    report("Luna", TargetStatus::Tracked);
    run(1.1);
    EXPECT_EQ(requests(), 1u);
    EXPECT_TRUE(gm().accionLuna);
    EXPECT_TRUE(component<runtime::Renderer>("Corazon")->enabled());
    EXPECT_EQ(count("anim", "Corazon", "Mostrado=true"), 1u);
}

TEST_F(RemoteContent, ABlockedCacheFolderStillDownloadsAndCreatesTheContent) {
    // Written before launch(), so the cache meets a file at its own path and cannot make its
    // folder there.
    std::ofstream(data / "cache") << "a file where the folder should be";
    launch();
    answerLuna(shippedBundle("luna"));
    report("Luna", TargetStatus::Tracked);
    run(0.2);
    EXPECT_EQ(requests(), 1u);
    EXPECT_TRUE(content());
    EXPECT_TRUE(gm().accionLuna);
}

TEST_F(RemoteContent, AFoundReportOnceTheContentExistsAsksNothingAndShowsItAgain) {
    launch();
    answerLuna(shippedBundle("luna"));
    report("Luna", TargetStatus::Tracked);
    run(0.2);
    ASSERT_TRUE(content());
    report("Luna", TargetStatus::NoPose);
    EXPECT_FALSE(component<runtime::Renderer>("Corazon")->enabled());
    // With the time scale left at 0 the moon would be visible but frozen, so the found report has
    // to bring it back to 1.
    world().time().setTimeScale(0);
    report("Luna", TargetStatus::Tracked);
    run(0.2);
    EXPECT_EQ(requests(), 1u);
    EXPECT_TRUE(component<runtime::Renderer>("Corazon")->enabled());
    EXPECT_TRUE(gm().accionLuna);
    EXPECT_EQ(world().time().timeScale(), 1);
    EXPECT_EQ(alive("ContenidoLuna(Clone)"), 1u);
}

// One way for a download to fail. The name becomes the test's suffix, so it must keep to letters
// and digits; logLine is text that the log must contain.
struct Failure {
    std::string name;
    MemoryTransport::Result answer;
    std::string logLine;
};

class RemoteContentFailure : public RemoteContent, public ::testing::WithParamInterface<Failure> {};

TEST_P(RemoteContentFailure, IsLoggedCreatesNothingKeepsTheIndicatorAndTheNextSightingTriesAgain) {
    launch();
    memory->answer(bundleUrl("luna.bundle"), GetParam().answer);
    report("Luna", TargetStatus::Tracked);
    run(0.2);
    EXPECT_TRUE(logged(GetParam().logLine)) << GetParam().logLine;
    EXPECT_FALSE(content());
    EXPECT_TRUE(indicatorShown());
    EXPECT_FALSE(gm().accionLuna);
    EXPECT_FALSE(component<TevrinLuna>("ImageTarget_Luna")->contentInstantiated);

    // The good answer replaces the bad one for the same address; the loss and the new sighting
    // then cause the second request without a relaunch.
    answerLuna(shippedBundle("luna"));
    report("Luna", TargetStatus::NoPose);
    report("Luna", TargetStatus::Tracked);
    run(0.2);
    EXPECT_EQ(requests(), 2u);
    EXPECT_TRUE(content());
}

// The first two are HTTP answers with an error status, logged as code and reason; the last two are
// transport failures, logged with the transport's own message.
INSTANTIATE_TEST_SUITE_P(
    Faults, RemoteContentFailure,
    ::testing::Values(Failure{"NotFound", MemoryTransport::ok("", 404, "Not Found"),
                              "WWW download had an error:404 Not Found"},
                      Failure{"ServerError", MemoryTransport::ok("", 500, "Internal Server Error"),
                              "WWW download had an error:500 Internal Server Error"},
                      Failure{"ServerDown", MemoryTransport::failure("Couldn't connect to server"),
                              "WWW download had an error:Couldn't connect to server"},
                      Failure{"DroppedMidBody", MemoryTransport::failure("Transferred a partial file"),
                              "WWW download had an error:Transferred a partial file"}),
    [](const auto& param) { return param.param.name; });

std::string bytesOf(std::vector<std::uint8_t> b) {
    return {b.begin(), b.end()};
}

// A bad bundle that arrived whole creates nothing and is dropped from the cache, so the next
// sighting asks the server again and a good copy then brings the content.
TEST_F(RemoteContent, ABadBundleIsRefusedDroppedFromTheCacheAndFetchedAgain) {
    // One body is no bundle at all, the other is the first 200 bytes of a good one. Both are
    // delivered as successful answers, so only loading them can reveal the damage.
    for (const std::string& body : {std::string("this is no bundle, just a proxy's page"),
                                    bytesOf(shippedBundle("luna")).substr(0, 200)}) {
        launch();
        memory->answer(bundleUrl("luna.bundle"), MemoryTransport::ok(body));
        report("Luna", TargetStatus::Tracked);
        run(0.2);
        EXPECT_TRUE(logged("cannot load bundle luna.bundle: "));
        EXPECT_FALSE(content());
        EXPECT_TRUE(indicatorShown());
        EXPECT_FALSE(gm().accionLuna);

        answerLuna(shippedBundle("luna"));
        report("Luna", TargetStatus::NoPose);
        report("Luna", TargetStatus::Tracked);
        run(0.2);
        EXPECT_EQ(memory->received().size(), 2u) << "the refused copy was not taken from the cache";
        EXPECT_TRUE(content());
        // Both rounds share the data folder. Without this the second round would find the first
        // round's good copy in the cache and never ask for the truncated body.
        std::filesystem::remove_all(data / "cache");
    }
}

TEST_F(RemoteContent, ABundleWithoutTheNamedAssetCreatesNothingAndSaysWhy) {
    auto scene = sceneDescription();
    // The indexes follow sceneDescription(): object 6 is ImageTarget_Luna, and its component 1 is
    // TevrinLuna, after ImageTarget. An entry inserted before either one would shift them and send
    // the name elsewhere.
    scene["objects"][6]["components"][1]["assetName"] = "NoExiste";
    launch(scene);
    answerLuna(shippedBundle("luna"));
    report("Luna", TargetStatus::Tracked);
    run(0.2);
    EXPECT_TRUE(logged("has no asset named \"NoExiste\""));
    EXPECT_FALSE(content());
    EXPECT_EQ(alive("ContenidoLuna"), 0u);
    EXPECT_TRUE(indicatorShown());
}

TEST_F(RemoteContent, ALaterRunWithTheSameVersionTakesTheBundleFromTheCache) {
    launch();
    answerLuna(shippedBundle("luna"));
    report("Luna", TargetStatus::Tracked);
    run(0.2);
    ASSERT_TRUE(content());

    // This launch has a new transport with no answers and a request count of 0 but keeps the data
    // folder, so the content can come only from the cache.
    launch();
    report("Luna", TargetStatus::Tracked);
    run(0.2);
    EXPECT_EQ(requests(), 0u) << "nothing asked of the network";
    EXPECT_TRUE(content());
    EXPECT_FALSE(indicatorShown());
}

TEST_F(RemoteContent, TheImmediateReportAtRegistrationHidesEverythingUnderTheTarget) {
    launch();
    EXPECT_TRUE(logged("Trackable Luna NO_POSE -- NORMAL"));
    EXPECT_TRUE(logged("Trackable Catedral NO_POSE -- NORMAL"));
    // The cathedral's indicator is read here because the moon's is shown again after this report.
    EXPECT_FALSE(component<runtime::Renderer>("CargandoCatedral")->enabled());
    EXPECT_EQ(requests(), 0u);
}

}  // namespace
}  // namespace tarvena::testing
