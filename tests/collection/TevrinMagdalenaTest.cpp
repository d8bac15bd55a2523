/*
 * Plays the Magdalena hunt over content fetched at run time, from the first sighting to the
 * congratulation. A test launches a scene, supplies the bundle's answer, reports the stamp found
 * or lost and runs frames; taps and clicks then reach the content by object name. What the user
 * would see is read from active objects and the animators' Abierto flag, what they would hear from
 * the recorded audio events. The content's objects exist only once the download has landed, so
 * tests that tap call runUntilCreated() after the first found().
 */
#include "collection/MagdalenaPlantilla.h"
#include "platform/core/ParticleSystem.h"
#include "platform/core/Renderer.h"
#include "tests/collection/MagdalenaWorld.h"

namespace tarvena::testing {
namespace {

using runtime::TargetStatus;

class DownloadedHunt : public MagdalenaWorld {};

TEST_F(DownloadedHunt, GreetsWhenTheContentIsCreatedNotAtTheSightingThatStartedTheDownload) {
    launchHunt();
    memory->holdAnswers(true);
    // Starting from zero makes the content's effect on the time scale visible: it must still be 0
    // during the download and 1 after the release.
    world().time().setTimeScale(0);
    found();
    run(0.2);
    EXPECT_EQ(requests(), 1u);
    EXPECT_EQ(count("audio", "SonidoMagdalena"), 0u) << "no content, no greeting";
    EXPECT_EQ(world().time().timeScale(), 0) << "the time scale waits for the content too";
    // The request of the first sighting outlives the loss, so its one held answer serves both
    // sightings and the request count stays at 1.
    lost();
    found();
    run(0.1);
    EXPECT_EQ(count("audio", "SonidoMagdalena"), 0u) << "nor at a second sighting during the download";
    EXPECT_EQ(requests(), 1u);

    memory->release();
    run(0.1);
    // Asserted, not merely expected, because the next line dereferences the clone.
    ASSERT_EQ(alive("ContenidoMagdalena(Clone)"), 1u);
    EXPECT_EQ(object("ContenidoMagdalena(Clone)")->parent()->name(), "SitioContenidoMagdalena");
    EXPECT_TRUE(hunt().contentInstantiated);
    EXPECT_EQ(world().time().timeScale(), 1);
    EXPECT_EQ(count("audio", "SonidoMagdalena", "play audio/magdalena_ambiente"), 1u);
    EXPECT_TRUE(shown("PanelInfoSellosPerdidos"));
    EXPECT_TRUE(open("PanelInfoSellosPerdidos"));
    EXPECT_FALSE(shown("PanelFelicitacion")) << "the content's congratulation waits for the fifth find";
    EXPECT_TRUE(hunt().burbujas) << "handed over by MagdalenaPlantilla";
    EXPECT_FALSE(shown("CargandoMagdalena"));
}

TEST_F(DownloadedHunt, ContentThatLandsWithTheStampOutOfViewStillGreets) {
    launchHunt();
    memory->holdAnswers(true);
    found();
    run(0.1);
    lost();
    memory->release();
    run(0.1);
    EXPECT_EQ(count("audio", "SonidoMagdalena", "play"), 1u);
    EXPECT_TRUE(open("PanelInfoSellosPerdidos"));
    // Then, as any content that lands unseen, it is hidden and its sound stopped.
    EXPECT_FALSE(component<runtime::Canvas>("PanelesMagdalena")->enabled());
    // The play event was counted above, so a silent source here means that the greeting was
    // started and then stopped, not that it was left out.
    EXPECT_FALSE(component<runtime::AudioSource>("SonidoMagdalena")->isPlaying());

    found();
    EXPECT_EQ(requests(), 1u) << "the content exists: nothing is fetched again";
    EXPECT_EQ(count("audio", "SonidoMagdalena", "play"), 2u) << "and the sighting greets";
}

// Takes the count up to its threshold one tap at a time and then past it, since the congratulation
// belongs to the fifth find alone.
TEST_F(DownloadedHunt, OnlyTheFifthFindCongratulates) {
    launchHunt();
    found();
    runUntilCreated();
    for (int n = 1; n <= 4; ++n) {
        tap(lostStamp(n));
        EXPECT_FALSE(shown("PanelFelicitacion")) << "after find " << n;
    }
    // The prizes of the first four finds sound from the stamps' own objects; a one-shot on
    // SonidoMagdalena is kept for the congratulation.
    EXPECT_EQ(count("audio", "SonidoMagdalena", "oneshot"), 0u);
    tap(lostStamp(5));
    EXPECT_EQ(hunt().numSellosPerdidos, 5);
    EXPECT_TRUE(shown("PanelFelicitacion"));
    EXPECT_TRUE(open("PanelFelicitacion"));
    EXPECT_EQ(count("audio", "SonidoMagdalena", "oneshot audio/magdalena_premio"), 1u);
    EXPECT_TRUE(component<runtime::AudioSource>("SonidoMagdalena")->isPlaying());

    // A sixth report (a binding, a further stamp) changes nothing the user sees.
    const auto before = events.size();
    // Called directly because a stamp already tapped does not report again. The count moves from 5
    // to 6 while the event list keeps its length, so neither prize nor panel is repeated.
    hunt().SelloEncontrado();
    EXPECT_EQ(hunt().numSellosPerdidos, 6);
    EXPECT_EQ(events.size(), before);

    EXPECT_FALSE(logged("TevrinMagdalena has no") || logged("SelloPerdido has no") ||
                 logged("MagdalenaPlantilla has no"))
        << "the shipped content lacks nothing";

    click("BotonFelicitado");
    EXPECT_FALSE(open("PanelFelicitacion"));
    EXPECT_TRUE(shown("PanelFelicitacion")) << "closing only sets Abierto";
    // One play comes from the greeting at creation, the other from this button.
    EXPECT_EQ(count("audio", "SonidoMagdalena", "play audio/magdalena_ambiente"), 2u)
        << "the sound starts again";
}

// No frame runs between the two taps, so the stamp has to remember its find at once; it cannot
// count on a later frame to turn the second tap away.
TEST_F(DownloadedHunt, AStampTappedTwiceCountsOncePlaysItsPrizeOnceAndShowsItsCheck) {
    launchHunt();
    found();
    runUntilCreated();
    EXPECT_FALSE(shown("CheckSelloPerdido01"));
    tap(lostStamp(1));
    tap(lostStamp(1));
    EXPECT_EQ(hunt().numSellosPerdidos, 1);
    EXPECT_EQ(count("audio", lostStamp(1), "oneshot audio/magdalena_premio"), 1u);
    EXPECT_TRUE(shown("CheckSelloPerdido01"));
    EXPECT_FALSE(shown("CheckSelloPerdido02"));
}

// Follows informado over three sightings: the panel opens at the first two, the button sets the
// flag, and the third leaves the panel closed.
TEST_F(DownloadedHunt, TheInformationPanelShowsAtEverySightingUntilItIsRead) {
    launchHunt();
    found();
    runUntilCreated();
    ASSERT_TRUE(open("PanelInfoSellosPerdidos"));
    auto* canvas = component<runtime::Canvas>("PanelesMagdalena");

    lost();
    EXPECT_FALSE(canvas->enabled()) << "the panel goes with the stamp";
    found();
    EXPECT_TRUE(canvas->enabled());
    EXPECT_TRUE(shown("PanelInfoSellosPerdidos"));
    EXPECT_TRUE(open("PanelInfoSellosPerdidos")) << "still unread: shown again";

    tap(lostStamp(3));  // finds count while the panel is open
    click("BotonInformado");
    EXPECT_TRUE(hunt().informado);
    EXPECT_FALSE(open("PanelInfoSellosPerdidos"));
    EXPECT_EQ(component<runtime::ParticleSystem>("BurbujasMagdalena")->state(),
              runtime::ParticleSystem::State::Playing);
    EXPECT_EQ(count("particles", "BurbujasMagdalena", "play"), 1u);

    lost();
    found();
    EXPECT_FALSE(open("PanelInfoSellosPerdidos")) << "read: sightings only start the sound";
    // One play for each of the three sightings; closing the information panel adds none.
    EXPECT_EQ(count("audio", "SonidoMagdalena", "play"), 3u);
    // The find made before the panel was read is kept through the loss and the new sighting.
    EXPECT_EQ(hunt().numSellosPerdidos, 1);
}

TEST_F(DownloadedHunt, ALostStampStopsTheSoundTakesTheFilterOffAndCannotBeTappedUnseen) {
    launchHunt();
    found();
    runUntilCreated();
    auto* filter = component<runtime::Image>("Filtro_azul");
    ASSERT_EQ(hunt().filter.get(), filter) << "the hunt's filter is the bubble's";
    filter->setEnabled(true);  // as the bubble does when the camera enters it
    lost();
    EXPECT_EQ(count("audio", "SonidoMagdalena", "stop"), 1u);
    EXPECT_FALSE(filter->enabled());
    EXPECT_FALSE(component<runtime::Renderer>(lostStamp(2))->enabled());
    // tap() first asserts that the object is active, so what stops this tap is the disabled
    // collider and not a missing object.
    tap(lostStamp(2));
    EXPECT_EQ(hunt().numSellosPerdidos, 0) << "its collider went with the stamp";
}

TEST_F(DownloadedHunt, EveryNewSceneStartsANewHunt) {
    launchHunt();
    found();
    runUntilCreated();
    // Fills the hunt's state before the second launch, with a count of 5, checks shown and the
    // information read, so that a leftover would show in the checks below.
    for (int n = 1; n <= 5; ++n) tap(lostStamp(n));
    click("BotonInformado");
    // No second answer() is given, so the new scene's content has to come from the cache.
    launch(magdalenaScene());
    EXPECT_EQ(hunt().numSellosPerdidos, 0);
    EXPECT_FALSE(hunt().informado);
    found();
    runUntilCreated();
    EXPECT_EQ(requests(), 0u) << "the cached bundle serves the new scene";
    EXPECT_TRUE(open("PanelInfoSellosPerdidos"));
    EXPECT_FALSE(shown("PanelFelicitacion"));
    EXPECT_FALSE(shown("CheckSelloPerdido01"));
}

// Content that breaks what the hunt needs: each missing piece is named once in the log, the
// steps that need it are skipped, the rest of the hunt goes on.
TEST_F(DownloadedHunt, ContentWithoutItsPanelsOrItsFifthStampSaysWhatIsMissingOnce) {
    // A copy freshly parsed from disk, so the edits below reach only the bundle packed in this
    // test.
    auto source = bundleSource();
    auto& root = source["templates"][0];
    auto& plantilla = root["components"][0];
    plantilla.erase("_panelFelicita");
    plantilla.erase("_panelFelicitacion");
    plantilla.erase("_panelInfo");
    auto& children = root["children"];
    // erase() returns the iterator after the removed child, and end() is read again at each turn
    // because erasing invalidates the old one.
    for (auto it = children.begin(); it != children.end();)
        it = (*it)["name"] == lostStamp(5) ? children.erase(it) : it + 1;
    launch(magdalenaScene());
    answer(pack(source));
    found();
    runUntilCreated();
    ASSERT_EQ(alive("ContenidoMagdalena(Clone)"), 1u);
    EXPECT_TRUE(shown("PanelInfoSellosPerdidos")) << "what is there still shows";
    // loggedTimes() compares line ends, so the longer text used here also checks which object the
    // message names.
    EXPECT_EQ(loggedTimes("ImageTarget_Magdalena: TevrinMagdalena has no panelInfo"), 1u);

    lost();
    found();
    EXPECT_EQ(loggedTimes("has no panelInfo"), 1u) << "said once, not at every sighting";
    for (int n = 1; n <= 4; ++n) tap(lostStamp(n));
    // The fifth stamp is no longer in the content, so its report is made by hand: four taps and
    // this call bring the count to 5.
    hunt().SelloEncontrado();
    EXPECT_EQ(hunt().numSellosPerdidos, 5);
    EXPECT_EQ(loggedTimes("has no panelFelicita"), 1u);
    EXPECT_EQ(loggedTimes("has no panelFelicitacion"), 1u);
    EXPECT_EQ(count("audio", "SonidoMagdalena", "oneshot audio/magdalena_premio"), 1u)
        << "the prize still sounds";
}

TEST_F(DownloadedHunt, ContentCreatedWhereNoHuntListensCreatesAndSaysSo) {
    auto scene = magdalenaScene();
    // Only the object's name changes. Its target is still reported as Magdalena, so the download
    // runs, but lookups by the old name find nothing. hunt() dereferences such a lookup and must
    // not be called in this test.
    topObject(scene, "ImageTarget_Magdalena")["name"] = "ImageTarget_OtroSello";
    launch(scene);
    answer(shippedBundle("magdalena"));
    found();
    runUntilCreated();
    ASSERT_EQ(alive("ContenidoMagdalena(Clone)"), 1u);
    EXPECT_TRUE(logged("MagdalenaPlantilla has no \"ImageTarget_Magdalena\""));
    tap(lostStamp(1));
    EXPECT_TRUE(logged(lostStamp(1) + ": SelloPerdido has no \"ImageTarget_Magdalena\""));
    EXPECT_TRUE(shown("CheckSelloPerdido01")) << "the stamp itself still answers";
}

}  // namespace
}  // namespace tarvena::testing
