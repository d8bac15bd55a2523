/*
 * Follows the stored setting `Idioma`, where 0 is Spanish and 1 English, through the language
 * buttons and the narrations. Sightings are faked through report, and run steps the frames past
 * the five seconds a target must stay in view before its narration plays. What happened is read
 * from the trace, what holds now from the components.
 */
#include "app/ControlIdiomas.h"
#include "app/GameManager.h"
#include "platform/core/AudioSource.h"
#include "platform/core/Sprite.h"
#include "platform/core/Ui.h"
#include "platform/settings/WorldSettings.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ResultOf.h"

using namespace tarvena;
using runtime::TargetStatus;
using tarvena::testing::AppFixture;

class Language : public AppFixture {
protected:
    Language() { offline = true; }
    // The value is written to the settings file before launch, so the app finds it as if left by
    // an earlier run; nullopt writes nothing and leaves the fresh folder of a first run.
    void launchWithIdioma(std::optional<int> idioma) {
        if (idioma) {
            ASSERT_TRUE(succeeded(runtime::SettingsStore(data / "settings.json").setInt("Idioma", *idioma)));
        }
        launch();
    }
    std::string spriteOf(const std::string& button) {
        auto* image = component<runtime::Image>(button);
        return image && image->sprite() ? image->sprite()->name : "";
    }
    void click(const std::string& button) { component<runtime::Button>(button)->click(); }
};

TEST_F(Language, FirstRunIsSpanishWithTheSpanishButtonInColour) {
    launchWithIdioma(std::nullopt);
    EXPECT_EQ(component<ControlIdiomas>("Idiomas")->idioma, 0);
    EXPECT_EQ(spriteOf("BotonEspanol"), "ui/boton_esp_color");
    EXPECT_EQ(spriteOf("BotonIngles"), "ui/boton_ing_gris");
}

TEST_F(Language, TheButtonsStoreTheSettingAndSwapTheImages) {
    launchWithIdioma(std::nullopt);
    click("BotonIngles");
    EXPECT_EQ(runtime::settings(world()).getInt("Idioma"), 1);
    EXPECT_EQ(spriteOf("BotonEspanol"), "ui/boton_esp_gris");
    EXPECT_EQ(spriteOf("BotonIngles"), "ui/boton_ing_color");
    click("BotonEspanol");
    EXPECT_EQ(runtime::settings(world()).getInt("Idioma"), 0);
    EXPECT_TRUE(saw("setting", "Idioma", "=0"));
    launch();  // a later run starts in the stored language
    EXPECT_EQ(spriteOf("BotonEspanol"), "ui/boton_esp_color");
}

TEST_F(Language, AnUnknownStoredLanguageChangesNoImageAndPlaysNoNarration) {
    launchWithIdioma(2);
    // The scene's own images stay: the Spanish one in colour, the English one grey.
    EXPECT_EQ(spriteOf("BotonEspanol"), "ui/boton_esp_color");
    EXPECT_EQ(spriteOf("BotonIngles"), "ui/boton_ing_gris");
    // An image set again to the same sprite would pass the check of its name; the trace shows that
    // this one was not set at all.
    EXPECT_EQ(count("sprite", "BotonEspanol"), 0u);
    report("Catedral", TargetStatus::Tracked);
    report("Palacio", TargetStatus::Tracked);
    run(7);
    EXPECT_FALSE(saw("audio", "AudioCatedralESP"));
    EXPECT_FALSE(saw("audio", "AudioCatedralENG"));
    EXPECT_FALSE(saw("audio", "AudioPalacioESP"));
    EXPECT_FALSE(saw("audio", "AudioPalacioENG"));
    // The video proves that the sighting was acted on, so the missing narrations are not due to a
    // lost report.
    EXPECT_TRUE(saw("video", "PantallaPalacio", "play"));
}

TEST_F(Language, ChangingWithinTheFirstFiveSecondsNarratesInTheNewLanguage) {
    launchWithIdioma(0);
    report("Catedral", TargetStatus::Tracked);
    run(3);
    click("BotonIngles");
    // This is 5.5 s after the sighting but 2.5 s after the click: the language is read when the
    // wait ends, and the click does not restart the wait.
    run(2.5);
    EXPECT_TRUE(saw("audio", "AudioCatedralENG", "play"));
    EXPECT_FALSE(saw("audio", "AudioCatedralESP"));
}

TEST_F(Language, ChangingAfterTheNarrationStartedKeepsItUntilTheNextSighting) {
    launchWithIdioma(0);
    report("Catedral", TargetStatus::Tracked);
    run(5.5);
    ASSERT_EQ(count("audio", "AudioCatedralESP", "play"), 1u);
    click("BotonIngles");
    run(2);
    EXPECT_TRUE(component<runtime::AudioSource>("AudioCatedralESP")->isPlaying());
    EXPECT_FALSE(saw("audio", "AudioCatedralENG"));
    // Losing the target pauses the Spanish narration; only the new sighting, after its own wait,
    // picks the English one.
    report("Catedral", TargetStatus::NoPose);
    run(0.1);
    EXPECT_TRUE(saw("audio", "AudioCatedralESP", "pause"));
    report("Catedral", TargetStatus::Tracked);
    run(5.5);
    EXPECT_EQ(count("audio", "AudioCatedralENG", "play"), 1u);
}

TEST_F(Language, LosingAndFindingBeforeFiveSecondsStartsTheClockAgain) {
    launchWithIdioma(0);
    report("Catedral", TargetStatus::Tracked);
    run(4);
    report("Catedral", TargetStatus::NoPose);
    run(0.5);
    double found = now();
    report("Catedral", TargetStatus::Tracked);
    // By its end 9 s have passed since the first sighting, 8.5 of them in view, so a clock that
    // ran on or added up would have played already.
    run(4.5);
    EXPECT_FALSE(saw("audio", "AudioCatedralESP")) << "4.5 s of the new sighting";
    run(1);
    ASSERT_TRUE(saw("audio", "AudioCatedralESP", "play"));
    for (auto& e : events) {
        if (e.kind == "audio" && e.subject == "AudioCatedralESP") {
            EXPECT_GT(e.time, found + 5);
        }
    }
}
