/*
 * Launches the calendar with parts of its content or scene taken out, and checks that the log
 * names what is missing while the rest still works. The damage is done to JSON before launch: to
 * the content's wiring, which is then packed into a bundle, or to the scene description. The tests
 * then report the target as tracked, run past the intro, and use the page buttons or stamps.
 */
#include <fstream>

#include "platform/bundle/BundlePacker.h"
#include "tests/calendar/CalendarWorld.h"
#include "tests/support/ResultOf.h"

namespace tarvena::testing {
namespace {

using runtime::TargetStatus;

nlohmann::json shippedSource() {
    std::ifstream f(std::string(TARVENA_SOURCE_DIR) + "/content/calendario.json");
    return nlohmann::json::parse(f);
}

// Models come from the build directory and sounds and films from the source assets, so the models
// must have been built first.
std::vector<std::uint8_t> packed(const nlohmann::json& source) {
    return valueOf(runtime::packBundle(source, std::filesystem::path(TARVENA_BINARY_DIR) / "models",
                                       std::filesystem::path(TARVENA_SOURCE_DIR) / "assets"));
}

// Takes every object of that name out of a scene description.
void removeObject(nlohmann::json& objects, const std::string& name) {
    // erase returns the next element, so the iterator advances by hand just for objects that stay.
    // An erased object takes its children with it, and the search goes down into the others.
    for (auto it = objects.begin(); it != objects.end();) {
        if ((*it)["name"] == name) {
            it = objects.erase(it);
            continue;
        }
        if (it->contains("children")) removeObject((*it)["children"], name);
        ++it;
    }
}

// Content that breaks what the calendar needs: one log line names what is missing, the steps
// that need it are skipped, and the rest of the run goes on to browsing.
struct Broken {
    const char* name;
    // Receives the first component of the first template, whose fields hold the references to the
    // calendar's parts.
    void (*damage)(nlohmann::json& wiring);
    const char* missing;
};

class BrokenContent : public CalendarWorld, public ::testing::WithParamInterface<Broken> {};

TEST_P(BrokenContent, IsNamedInOneLineAndTheRestOfTheRunGoesOn) {
    auto source = shippedSource();
    GetParam().damage(source["templates"][0]["components"][0]);
    launchWith(mainScene(false), packed(source));
    reportCalendar(TargetStatus::Tracked);
    run(34);
    ASSERT_TRUE(tevrin().contentInstantiated);
    // Counts the lines instead of asking whether one exists, so a report split over two lines or
    // repeated fails.
    std::size_t lines = 0;
    for (auto& l : w->log().lines())
        if (l.find("lacks") != std::string::npos) {
            ++lines;
            EXPECT_NE(l.find(GetParam().missing), std::string::npos) << l;
        }
    EXPECT_EQ(lines, 1u);
    EXPECT_TRUE(shown("Button Calendario der"));
    for (int i = 0; i < 13; ++i) click("Button Calendario der");
    EXPECT_EQ(tevrin().posicion, 13);
    // Thirteen steps back from 13 end at 1, not 0, so the press at the first page must change
    // nothing.
    for (int i = 0; i < 13; ++i) click("Button Calendario izq");
    EXPECT_EQ(tevrin().posicion, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Content, BrokenContent,
    ::testing::Values(Broken{"FewerLeavesAndStamps",
                             [](nlohmann::json& c) {
                                 // The higher index goes first, because erasing 10 would move 11
                                 // into its place. Below, erasing index 6 three times removes the
                                 // entries that stood at 6, 7 and 8, which are stamps 7 to 9.
                                 c["animators"].erase(11);
                                 c["animators"].erase(10);
                                 for (int i = 0; i < 3; ++i) c["sellos"].erase(6);
                             },
                             "leaf Octubre, leaf Noviembre, stamp 7, stamp 8, stamp 9"},
                      Broken{"NoLeavesNoStamps",
                             [](nlohmann::json& c) {
                                 // With both lists gone the line names many parts; the check looks
                                 // for just this piece of it.
                                 c.erase("animators");
                                 c.erase("sellos");
                             },
                             "leaf Portada"},
                      Broken{
                          "NoScreenNorBook",
                          [](nlohmann::json& c) {
                              for (const char* f : {"_pantalla", "_objPantalla", "_libro", "_animClonLibro"})
                                  c.erase(f);
                          },
                          "the intro video, the intro screen, the book, the book's opening animation"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(CalendarWorld, ContentWithoutItsCalendarSaysSoAndCreatesItAllTheSame) {
    auto scene = mainScene(false);
    // Renamed, not removed: the object and its components stay in the scene, and what fails is the
    // lookup by name.
    for (auto& o : scene["objects"])
        if (o["name"] == "ImageTarget_ValoresTiempo") o["name"] = "ImageTarget_Calendario";
    launchWith(scene);
    reportCalendar(TargetStatus::Tracked);
    run(0.5);
    EXPECT_TRUE(logged("no TevrinValoresTiempo on \"ImageTarget_ValoresTiempo\" to wire into"));
    EXPECT_TRUE(logged("lacks the stamp panel's animator, the intro video"));
    run(34);
    EXPECT_TRUE(shown("Button Calendario der")) << "the timeline runs on what it has";
}

// The scene without the calendar's panel and page buttons: both calendars name them at start,
// and stamp taps and presses find nothing to act on.
class SceneWithoutPanel : public CalendarWorld, public ::testing::WithParamInterface<bool> {};

// The parameter is passed to mainScene: true is the in-app build, false the one with downloaded
// content.
TEST_P(SceneWithoutPanel, IsNamedAtStartAndNothingBreaks) {
    auto scene = mainScene(GetParam());
    for (const char* name : {"Panel_sellos_Calendario", "Button Calendario der", "Button Calendario izq"})
        removeObject(scene["objects"], name);
    // The components' references to the removed buttons go as well. Erasing a key that a component
    // does not have does nothing, so this can run over the whole list.
    for (auto& o : scene["objects"])
        if (o["name"] == "ImageTarget_ValoresTiempo")
            for (auto& c : o["components"]) c.erase("botonIzquierdo"), c.erase("botonDerecho");
    launchWith(scene);
    // Three objects were removed but four are named, since removing an object also drops its
    // children.
    EXPECT_TRUE(
        logged("lacks \"Button Calendario izq\", \"Button Calendario der\", \"Panel_sellos_Calendario\", "
               "\"Button_cerrar_panelSello_calendario\""));
    reportCalendar(TargetStatus::Tracked);
    run(35);
    // Losing and finding the target again takes both paths through the code that would handle the
    // absent buttons.
    reportCalendar(TargetStatus::NoPose);
    reportCalendar(TargetStatus::Tracked);
    // The builds close the panel through different objects, so each branch calls the one its build
    // uses.
    if (!GetParam()) {
        tevrin().PasarPagina();
        ASSERT_TRUE(tap("SelloCalendario01"));
        EXPECT_TRUE(logged("SelloCalendario01: no \"Panel_sellos_Calendario\""));
        tevrin().CerrarPanelSellos();
    } else {
        detector().CerrarPanelSellos();
    }
    run(1);
}

INSTANTIATE_TEST_SUITE_P(Builds, SceneWithoutPanel, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "InApp" : "Downloaded"; });

}  // namespace
}  // namespace tarvena::testing
