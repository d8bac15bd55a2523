/*
 * Checks that a scenario which parses is still refused when it names a target, scene or setting
 * the app does not know, or gives a setting a value of the wrong type. Each case goes through
 * parseScenario() and then checkScenario(), with the names read from the installed scenes and
 * dataset. The messages are compared as whole texts, so the lists of known names below are part of
 * what is tested. Two further tests cover the order of reporting and the scenarios in the install
 * folder.
 */
#include <gtest/gtest.h>

#include "cli/AppHost.h"
#include "cli/Play.h"
#include "cli/ScenarioCheck.h"
#include "cli/ScenarioParser.h"
#include "tests/support/ResultOf.h"

namespace tarvena {
namespace {

// The text must be a single line, because it is set between two others and the expected messages
// count on its position.
struct CheckCase {
    std::string text;
    std::string error;  // empty: the scenario passes
};

// GoogleTest finds this function through the type's namespace, so it must stay beside CheckCase. A
// failing case is then shown as its scenario line rather than as raw bytes.
void PrintTo(const CheckCase& c, std::ostream* out) {
    *out << c.text;
}

class ScenarioCheckTest : public ::testing::TestWithParam<CheckCase> {
protected:
    // The app's own build list and dataset, as `tarvena play` checks against them.
    static ScenarioNames names() {
        // The names come from the installed files, so adding a scene or target there changes the
        // expected messages here.
        auto install = InstallPaths::detect();
        return valueOf(packagedNames(install.scenes, install.streamingAssets));
    }
};

// What a check says, "" when it passes.
std::string problemOf(const runtime::Result<void>& checked) {
    return checked ? "" : checked.error().message;
}

TEST_P(ScenarioCheckTest, NamesAndSettingTypesAreThoseTheAppKnows) {
    auto parse = parseScenario("fps 30\n" + GetParam().text + "\nuntil 3\n", "check.scn");
    // The cases are well formed, unknown names included, so a failure here belongs to the parser
    // and not to the check under test.
    ASSERT_TRUE(parse) << parse.error().message;
    EXPECT_EQ(problemOf(checkScenario(*parse, "check.scn", names())), GetParam().error);
}

// Listed in the order in which the message gives them; the pieces join into one string.
constexpr const char* kTargets =
    "Luna, Catedral, Palacio, Astronauta, Mirtel, Navidad, Caldereta, ValoresTiempo, "
    "Magdalena";
// A setting that the app starts or stops reading has to be added or removed here, in the same
// place in the order.
constexpr const char* kSettings =
    "Idioma, Inicio, Sesiones, Valorado, Speed, EnlaceFilatelia, EnlaceTarvena, EnlaceApp, EnlaceMirtel, "
    "EnlaceStoreAndroid, EnlaceStoreIphone, EnlaceStoreIphoneGeneral";

// Names are matched with their case, so "luna" is refused where "Luna" passes. For settings the
// written form counts: Speed takes both 12 and 12.5, but Idioma refuses 1.0 even though its value
// is whole, and a quoted "1" is a text.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScenarioCheckTest,
    ::testing::Values(
        CheckCase{"at 0.5 target Luna TRACKED", ""}, CheckCase{"at 0.5 target \"Magdalena\" NO_POSE", ""},
        CheckCase{"at 0.5 target NoSuchStamp TRACKED",
                  std::string("cannot play check.scn: line 2: expected a target of the tracker's dataset (") +
                      kTargets + ") but found 'NoSuchStamp'"},
        CheckCase{"at 0.5 target luna TRACKED",
                  std::string("cannot play check.scn: line 2: expected a target of the tracker's dataset (") +
                      kTargets + ") but found 'luna'"},
        CheckCase{"scene 01_PrincipalRA", ""}, CheckCase{"scene SkiScene", ""},
        CheckCase{"scene Contacto", ""},
        CheckCase{"scene NoScene",
                  "cannot play check.scn: line 2: expected a scene of the build list (Extraccion, "
                  "01_PrincipalRA, Galeria, Buscador, "
                  "Contacto, Valoracion, SkiScene, Inicio) but found 'NoScene'"},
        CheckCase{"setting Idioma 1", ""}, CheckCase{"setting Speed 12", ""},
        CheckCase{"setting Speed 12.5", ""},
        CheckCase{"setting Idioma 1.0",
                  "cannot play check.scn: line 2: expected an integer as the value of Idioma, which the app "
                  "reads as one, but "
                  "found a "
                  "number (1.0)"},
        CheckCase{"setting Sesiones 2.5",
                  "cannot play check.scn: line 2: expected an integer as the value of Sesiones, which the "
                  "app reads as one, "
                  "but found "
                  "a number (2.5)"},
        CheckCase{"setting Idioma \"1\"",
                  "cannot play check.scn: line 2: expected an integer as the value of Idioma, which the app "
                  "reads as one, but "
                  "found a "
                  "text (\"1\")"},
        CheckCase{"setting Speed \"fast\"",
                  "cannot play check.scn: line 2: expected a number as the value of Speed, which the app "
                  "reads as one, but found a "
                  "text (\"fast\")"},
        CheckCase{"setting Idiom 1",
                  std::string("cannot play check.scn: line 2: expected a setting the app reads (") +
                      kSettings + ") but found 'Idiom'"}));

TEST(ScenarioCheck, TheFirstProblemInFileOrderIsTheOneReported) {
    auto parse = parseScenario(
        "at 5 target Nada TRACKED\nsetting Idioma 0.5\nscene Nope\nat 1 target Luna NO_POSE\n", "order.scn");
    ASSERT_TRUE(parse) << parse.error().message;
    auto install = InstallPaths::detect();
    auto error = problemOf(
        checkScenario(*parse, "order.scn", valueOf(packagedNames(install.scenes, install.streamingAssets))));
    // rfind from position 0 tests for a prefix, which leaves the list of targets out of the
    // comparison.
    EXPECT_EQ(error.rfind("cannot play order.scn: line 1: expected a target", 0), 0u) << error;
}

TEST(ScenarioCheck, EveryScenarioThatShipsPasses) {
    auto install = InstallPaths::detect();
    auto names = valueOf(packagedNames(install.scenes, install.streamingAssets));
    for (const auto& file : std::filesystem::directory_iterator(install.scenarios)) {
        // Other files may lie in the folder; they are passed over.
        if (file.path().extension() != ".scn") continue;
        auto parse = loadScenario(file.path());
        // An unreadable scenario ends the test here, while one that fails the check below lets the
        // loop go on to the next file.
        ASSERT_TRUE(parse) << parse.error().message;
        EXPECT_TRUE(succeeded(checkScenario(*parse, file.path().string(), names)));
    }
}

}  // namespace
}  // namespace tarvena
