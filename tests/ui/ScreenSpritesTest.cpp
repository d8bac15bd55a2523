// The screens' sprites show the app's painted pictures, not plain boxes: the search rows' tariff
// badges, the gallery's nine stamps and the stamp its panel shows. A plain box is one colour; each
// picture holds many, and no two of the gallery's stamps look alike.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <map>
#include <vector>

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

    app.world().find("BotonSelloGaleria06")->getComponent<runtime::Button>()->click();
    app.run(0.5);  // the panel opens
    const runtime::Picture panel = app.frame();
    const auto shown = drawnAt(app);
    ASSERT_TRUE(shown.count("ImagenSelloGaleria"));
    const runtime::Rect picture = shown.at("ImagenSelloGaleria");
    EXPECT_GT(coloursIn(panel, picture), 50u);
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
