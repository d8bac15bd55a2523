/*
 * Presses the buttons of the gallery scene and checks which stamp the panel describes and which
 * page its video button opens. The stamp buttons fill the panel and store a number in
 * enlaceAvisitar, and the video button later uses that number, so the order of clicks is what most
 * tests vary. Opened pages are read from the app's trace and expected texts from the component's
 * own arrays. The last test removes pieces from the component to see what is logged and what is
 * still shown.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>

#include "collection/PanelSellosGaleria.h"
#include "platform/core/Sprite.h"
#include "tests/catalogue/AppWorld.h"

namespace tarvena::testing {
namespace {

// The gallery scene as shipped.
class Galeria : public ::testing::Test {
protected:
    AppWorld app;

    void SetUp() override {
        app.loadSceneFile("Galeria.scene.json");
        // One frame lets the components start before a test clicks anything.
        app.frames(1);
    }
    PanelSellosGaleria& galeria() { return app.component<PanelSellosGaleria>("PanelGaleria"); }
    void click(const std::string& button) { app.component<runtime::Button>(button).click(); }
    // Buttons carry two digits, so stamp 2 is "BotonSelloGaleria02".
    void showStamp(int n) { click(fmt::format("BotonSelloGaleria{:02d}", n)); }
    std::vector<std::string> opened() const {
        std::vector<std::string> urls;
        // The address is what follows " url ", which is five characters long. The trace is not
        // cleared during a test, so the list keeps growing with each opened page.
        for (auto& line : app.trace)
            if (auto at = line.find(" url "); at != std::string::npos) urls.push_back(line.substr(at + 5));
        return urls;
    }
    std::string text(const std::string& object) { return app.component<runtime::Text>(object).text(); }
    std::string picture() {
        auto s = app.component<runtime::Image>("ImagenSelloGaleria").sprite();
        // No sprite gives an empty name, which lets a test tell a cleared picture from a stale
        // one.
        return s ? s->name : "";
    }
    bool panelOpen() { return app.component<runtime::Animator>("PanelSelloIndividual").getBool("Abierto"); }
};

TEST_F(Galeria, TheVideoButtonBeforeAnyStampOpensNothing) {
    click("BotonDemoSello");
    EXPECT_TRUE(panelOpen()) << "AnimDemoSello opens the panel as it stands";
    click("BotonVerVideo");
    EXPECT_TRUE(opened().empty());
    // Stamps are numbered from 1, so 0 stands for none chosen yet and the video button has nothing
    // to open.
    EXPECT_EQ(galeria().enlaceAvisitar, 0);
    EXPECT_TRUE(app.log().empty()) << "nothing is missing, nothing is said";
}

TEST_F(Galeria, StampSixAfterStampTwoTurnsTheStatusLineAndTheVideoToStampSix) {
    showStamp(2);
    EXPECT_TRUE(panelOpen());
    EXPECT_EQ(text("TextoRAGaleria"), "RA inactiva");
    // The arrays count from 0, so stamp 2 is entry 1.
    EXPECT_EQ(text("TextoNombreGaleria"), galeria().tituloSello[1]);
    showStamp(6);
    EXPECT_TRUE(panelOpen()) << "another stamp replaces the contents of the open panel";
    EXPECT_EQ(text("TextoRAGaleria"), "RA activa");
    EXPECT_EQ(text("TextoNombreGaleria"), galeria().tituloSello[5]);
    EXPECT_EQ(text("TextoDescripcionGaleria"), galeria().descripcionSello[5]);
    EXPECT_EQ(picture(), "galeria/sello06");
    click("BotonVerVideo");
    // Only the page of stamp 6 was opened; showing stamp 2 opened nothing by itself.
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0], galeria().enlaceSello[5]);
    EXPECT_TRUE(panelOpen()) << "the panel stays open";
}

// Every button shows its own entry, and the shipped entries are complete and distinct.
TEST_F(Galeria, EachOfTheNineButtonsShowsItsOwnStampAndOpensItsOwnPage) {
    std::set<std::string> names, pages;
    for (int n = 1; n <= PanelSellosGaleria::kSellos; ++n) {
        SCOPED_TRACE(n);
        const auto i = static_cast<std::size_t>(n - 1);
        showStamp(n);
        EXPECT_EQ(galeria().enlaceAvisitar, n);
        EXPECT_EQ(picture(), fmt::format("galeria/sello{:02d}", n));
        EXPECT_FALSE(text("TextoNombreGaleria").empty());
        EXPECT_EQ(text("TextoNombreGaleria"), galeria().tituloSello[i]);
        EXPECT_FALSE(text("TextoDescripcionGaleria").empty());
        // The first five stamps have an inactive status line and the last four an active one.
        EXPECT_EQ(text("TextoRAGaleria"), n <= 5 ? "RA inactiva" : "RA activa");
        click("BotonVerVideo");
        // One more page per round, so a press may not open two pages or repeat an earlier one.
        ASSERT_EQ(opened().size(), i + 1);
        EXPECT_EQ(opened().back(), galeria().enlaceSello[i]);
        EXPECT_TRUE(opened().back().starts_with("https://")) << opened().back();
        names.insert(galeria().tituloSello[i]);
        pages.insert(galeria().enlaceSello[i]);
    }
    // A title or page used for two stamps would leave its set smaller than nine.
    EXPECT_EQ(names.size(), 9u);
    EXPECT_EQ(pages.size(), 9u);
    EXPECT_TRUE(app.log().empty()) << app.log().front();
}

TEST_F(Galeria, ClosingThePanelKeepsTheLastStampForItsVideoAndScrollsBackToTheTop) {
    showStamp(8);
    // Moved away from the top first, so that the value of 1 below can only come from closing the
    // panel.
    app.component<runtime::Scrollbar>("ScrollDescripcionGaleria").setValue(0.2f);
    click("BotonCerrarGaleria");
    EXPECT_FALSE(panelOpen());
    EXPECT_EQ(app.component<runtime::Scrollbar>("ScrollDescripcionGaleria").value(), 1.f);
    // This opens the panel without choosing a stamp, so the video still belongs to stamp 8, entry
    // 7.
    click("BotonDemoSello");
    click("BotonVerVideo");
    ASSERT_EQ(opened().size(), 1u);
    EXPECT_EQ(opened()[0], galeria().enlaceSello[7]);
}

TEST_F(Galeria, TheBackButtonReturnsToTheMainArScene) {
    click("BotonVolver");
    app.frames(1);
    // The number is a position in the build list, counted from 0.
    EXPECT_EQ(app.scenesBuilt, std::vector<int>{1});
}

// A gallery whose scene lacks pieces: each missing piece is named once, the rest still shows.
TEST_F(Galeria, AStampWithoutPictureOrPageAndAPanelWithoutItsStatusLineSayWhatIsMissing) {
    auto& g = galeria();
    // The pieces are taken away after the scene has started, so each gap must be noticed at the
    // moment of use.
    g.sello[6] = nullptr;
    g.enlaceSello[6].clear();
    g.textoRAInactiva = nullptr;
    showStamp(7);
    // Showing the stamp and pressing the button twice makes each gap come up twice, while the log
    // may name it once.
    showStamp(7);
    click("BotonVerVideo");
    click("BotonVerVideo");
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(picture(), "") << "no stale picture of another stamp";
    // The title is still set, so a missing picture or status line does not cut the rest short.
    EXPECT_EQ(text("TextoNombreGaleria"), g.tituloSello[6]);
    const auto& log = app.log();
    for (const char* what : {"sello07", "enlaceSello07", "textoRAInactiva"})
        EXPECT_EQ(std::ranges::count(log, std::string("PanelGaleria: PanelSellosGaleria has no ") + what), 1)
            << what;
}

}  // namespace
}  // namespace tarvena::testing
