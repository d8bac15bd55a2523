// The screens' sprites show the app's painted pictures, not plain boxes: the search rows' tariff
// badges, the gallery's nine stamps and the stamp its panel shows, the buttons whose face tells
// their state. A plain box is one colour; each picture holds many, and no two of the gallery's
// stamps look alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <map>
#include <vector>

#include "platform/core/Animator.h"
#include "platform/core/Ui.h"
#include "tests/ui/InstalledApp.h"

using namespace tarvena;

namespace {

// The drawn pixels of a box, to tell two pictures apart.
std::vector<std::uint32_t> pixelsIn(const runtime::Picture& p, const runtime::Rect& box) {
    std::vector<std::uint32_t> pixels;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x)
            pixels.push_back(pixelAt(p, x, y));
    return pixels;
}

glm::vec3 meanColour(const runtime::Picture& p, const runtime::Rect& box) {
    glm::dvec3 sum(0.0);
    const auto pixels = pixelsIn(p, box);
    for (std::uint32_t c : pixels) sum += glm::dvec3(c & 0xff, c >> 8 & 0xff, c >> 16 & 0xff);
    return glm::vec3(sum / static_cast<double>(std::max<std::size_t>(pixels.size(), 1)));
}

// Where the last frame drew each object of these names.
std::map<std::string, runtime::Rect> drawnAt(const InstalledApp& app) {
    std::map<std::string, runtime::Rect> at;
    for (const auto& d : app.drawn()) at[d.object->name()] = d.screen;
    return at;
}

// Where a picture shows in its box, as fractions of the box: the whole of a mark or a hand, the
// left end of a labelled button (its mark, left of the label), a strip along a panel's left edge
// (its soft border). A plain box is one colour there.
struct PictureArea {
    const char* object;
    float left, top, right, bottom;
};

constexpr PictureArea kWhole(const char* object) {
    return {object, 0.f, 0.f, 1.f, 1.f};
}
constexpr PictureArea kMarkOf(const char* object) {
    return {object, 0.f, 0.f, 0.3f, 1.f};
}
constexpr PictureArea kBorderOf(const char* object) {
    return {object, 0.f, 0.3f, 0.04f, 0.7f};
}

void expectPictures(const runtime::Picture& frame, const std::map<std::string, runtime::Rect>& at,
                    std::initializer_list<PictureArea> areas) {
    for (const PictureArea& a : areas) {
        SCOPED_TRACE(a.object);
        ASSERT_TRUE(at.count(a.object)) << "not drawn";
        const runtime::Rect& box = at.at(a.object);
        const runtime::Rect part{box.x + a.left * box.width, box.y + a.top * box.height,
                                 (a.right - a.left) * box.width, (a.bottom - a.top) * box.height};
        EXPECT_GT(coloursIn(frame, part), 4u) << "a plain box";
    }
}

}  // namespace

TEST(ScreenSprites, TheSearchRowsShowTheirTariffBadges) {
    InstalledApp app("Buscador");
    app.run(3);  // the screen's own search for 2019
    const runtime::Picture frame = app.frame();
    std::size_t badges = 0;
    std::map<std::vector<std::uint32_t>, int> looks;
    for (const auto& d : app.drawn())
        if (d.object->name() == "TarifaFila") {
            EXPECT_GT(coloursIn(frame, d.screen), 8u) << "a plain badge at y " << d.screen.y;
            ++looks[pixelsIn(frame, d.screen)];
            ++badges;
        }
    EXPECT_GE(badges, 6u) << "the rows the window shows";
    EXPECT_GE(looks.size(), 2u) << "the 2019 stamps carry more than one tariff, each its own badge";
}

TEST(ScreenSprites, TheGalleryShowsNineStampsAndThePanelTheOnePressed) {
    InstalledApp app("Galeria");
    app.run(0.2);
    const runtime::Picture grid = app.frame();
    const auto at = drawnAt(app);
    std::map<std::vector<std::uint32_t>, std::string> tiles;
    for (int i = 1; i <= 9; ++i) {
        const std::string name = "BotonSelloGaleria0" + std::to_string(i);
        SCOPED_TRACE(name);
        ASSERT_TRUE(at.count(name));
        EXPECT_GT(coloursIn(grid, at.at(name)), 50u);
        tiles[pixelsIn(grid, at.at(name))] = name;
    }
    EXPECT_EQ(tiles.size(), 9u) << "two of the stamps look alike";
    expectPictures(grid, at, {kMarkOf("BotonVolver"), kMarkOf("BotonDemoSello"), kBorderOf("PanelGaleria")});

    app.world().find("BotonSelloGaleria06")->getComponent<runtime::Button>()->click();
    app.run(0.5);  // the panel opens
    const runtime::Picture panel = app.frame();
    const auto shown = drawnAt(app);
    ASSERT_TRUE(shown.count("ImagenSelloGaleria"));
    const runtime::Rect picture = shown.at("ImagenSelloGaleria");
    EXPECT_GT(coloursIn(panel, picture), 50u);
    expectPictures(
        panel, shown,
        {kMarkOf("BotonVerVideo"), kWhole("BotonCerrarGaleria"), kBorderOf("PanelSelloIndividual")});
    // The panel's picture is the pressed stamp's, drawn larger: of the nine tiles, its mean
    // colour is nearest to that one's.
    std::string nearest;
    double best = 1e9;
    const glm::vec3 shownMean = meanColour(panel, picture);
    for (int i = 1; i <= 9; ++i) {
        const std::string name = "BotonSelloGaleria0" + std::to_string(i);
        const double d = glm::length(meanColour(grid, at.at(name)) - shownMean);
        if (d < best) best = d, nearest = name;
    }
    EXPECT_EQ(nearest, "BotonSelloGaleria06");
}

// The language buttons show the chosen language in colour and the other in grey, and the torch's
// button lights up while the torch is on: the state a person reads off the buttons.
TEST(ScreenSprites, TheButtonsShowTheLanguageChosenAndTheTorchLit) {
    InstalledApp app("01_PrincipalRA");
    app.run(0.2);
    // How far a box is from grey: its mean colour's largest channel minus its smallest.
    auto colourOf = [&](const runtime::Picture& p, const char* name) {
        const glm::vec3 c = meanColour(p, drawnAt(app).at(name));
        return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
    };
    const runtime::Picture spanish = app.frame();
    EXPECT_GT(colourOf(spanish, "BotonEspanol"), colourOf(spanish, "BotonIngles") + 40);
    const glm::vec3 torchOff = meanColour(spanish, drawnAt(app).at("BotonFlash"));

    app.world().find("BotonIngles")->getComponent<runtime::Button>()->click();
    app.world().find("BotonFlash")->getComponent<runtime::Button>()->click();
    app.run(0.2);
    const runtime::Picture english = app.frame();
    EXPECT_GT(colourOf(english, "BotonIngles"), colourOf(english, "BotonEspanol") + 40);
    const glm::vec3 torchOn = meanColour(english, drawnAt(app).at("BotonFlash"));
    EXPECT_LT(torchOff.r, torchOff.b) << "an unlit torch's button is blue";
    EXPECT_GT(torchOn.r, torchOn.b + 60) << "a lit one is amber";
}

// The main AR scene's pictures, in one frame: the first-run tutorial (its panel, the pointing hand
// and the caption; the hand clear of the panel's first words), the calendar's page buttons and its
// stamp panel's close button, and the bubble's filter, each shown as the scene's behaviours would.
TEST(ScreenSprites, TheTutorialTheCalendarAndTheFilterShowTheirPictures) {
    InstalledApp app("01_PrincipalRA", false);
    app.run(0.5);  // the tutorial's panel has come in; the scene has hidden the rest at its start
    for (const char* shown :
         {"Button Calendario izq", "Button Calendario der", "Panel_sellos_Calendario", "Filtro_azul"})
        if (auto* o = app.world().findIncludingInactive(shown)) o->setActive(true);
    app.world().find("Panel_sellos_Calendario")->getComponent<runtime::Animator>()->setBool("Mostrado", true);
    app.run(0.4);  // the stamp panel has come in
    const runtime::Picture frame = app.frame();
    const auto at = drawnAt(app);
    expectPictures(
        frame, at,
        {kBorderOf("Tutorial01"), kWhole("Tutorial02"), kWhole("Tutorial03"), kWhole("Button Calendario izq"),
         kWhole("Button Calendario der"), kWhole("Button_cerrar_panelSello_calendario")});
    ASSERT_TRUE(at.count("Tutorial01") && at.count("Tutorial02"));
    EXPECT_LT(at.at("Tutorial02").y + at.at("Tutorial02").height, at.at("Tutorial01").y)
        << "the hand covers the panel's first words";

    // The filter over the whole screen: blue, yet the grey behind it shows through, and denser
    // towards the edges. Measured along the top, between the menu and the language buttons.
    ASSERT_TRUE(at.count("Filtro_azul"));
    const runtime::Rect top{kWidth * 0.3f, 0.f, kWidth * 0.3f, kHeight * 0.08f};
    EXPECT_GT(coloursIn(frame, top), 4u) << "a plain veil";
    const glm::vec3 tint = meanColour(frame, top);
    EXPECT_GT(tint.b, tint.r + 10) << "not blue";
    EXPECT_GT(tint.r, 60) << "not translucent";
}
