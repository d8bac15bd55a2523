/*
 * Runs whole screens of the installed app and checks that their words can be read from the
 * finished picture, which covers fonts, layout and drawing together. A test runs the app long
 * enough for the screen to settle, takes a frame and searches the text read from it. Where boxes
 * matter too, it asks drawn(), which describes the last frame painted.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Ui.h"
#include "tests/ui/InstalledApp.h"
#include "tests/ui/Ocr.h"

using namespace tarvena;

TEST(ScreensOcr, TheSearchScreenShowsTheResultNamesAccentsIncluded) {
    InstalledApp app("Buscador");
    app.run(3);  // the search for 2019 that the screen makes by itself, and the rows' pictures
    ASSERT_GE(app.world().findWithTag("BotonBuscador").size(), 7u)
        << "the sample catalogue has seven of 2019";
    const runtime::Picture frame = app.frame();
    const std::string text = readWithOcr(frame);
    for (const char* name : {"Catedral de Valdoria", "Lince de la sierra", "Almendro en flor",
                             "Belén de la plaza", "Inés Calvar", "científica", "Buscar", "Volver", "2019"})
        EXPECT_NE(text.find(name), std::string::npos) << name << " not read in:\n" << text;
    // Each row shows the picture it downloaded, not a plain box.
    std::size_t pictures = 0;
    // These boxes belong to the picture above only as long as no other frame is painted in
    // between.
    for (const auto& d : app.drawn())
        if (d.object->name() == "ImagenFila") {
            EXPECT_GT(coloursIn(frame, d.screen), 20u) << "a row's picture at y " << d.screen.y;
            // Counted so that a screen with no picture rows at all cannot pass the loop unnoticed.
            ++pictures;
        }
    EXPECT_GE(pictures, 6u) << "the rows the window shows";
}

TEST(ScreensOcr, TheSideMenuShowsItsLabelsOnceOpenedAccentsIncluded) {
    InstalledApp app("01_PrincipalRA");
    app.run(0.5);
    const std::string closed = readWithOcr(app.frame());
    // An empty reading would pass this check as well; the labels found after the click show that
    // the reading works.
    EXPECT_EQ(closed.find("Galería"), std::string::npos) << "the menu starts closed:\n" << closed;
    app.world().find("BotonMenu")->getComponent<runtime::Button>()->click();
    app.run(0.5);  // the menu slides in over 0.3 s
    const std::string open = readWithOcr(app.frame());
    for (const char* label :
         {"Galería", "Búsqueda", "Contacto", "Valoración", "Tutorial", "Filatelia", "Tarvena"})
        EXPECT_NE(open.find(label), std::string::npos) << label << " not read in:\n" << open;
}

TEST(ScreensOcr, TheRatingScreenAsksForARatingOverItsTwoButtons) {
    InstalledApp app("Valoracion");
    app.run(0.2);
    const std::string text = readWithOcr(app.frame());
    for (const char* words : {"Te gusta la aplicación", "Valórala en la tienda", "Valorar", "Ahora no"})
        EXPECT_NE(text.find(words), std::string::npos) << words << " not read in:\n" << text;
    std::set<std::string> buttons;
    // Only boxes over 100 by 50 pixels count, so a button drawn too small to press is missing from
    // the set.
    for (const auto& d : app.drawn())
        if (d.screen.width > 100 && d.screen.height > 50) buttons.insert(d.object->name());
    EXPECT_TRUE(buttons.count("BotonStoreValoracion") && buttons.count("BotonSaltarValoracion"))
        << "both buttons are drawn where a click finds them";
}
