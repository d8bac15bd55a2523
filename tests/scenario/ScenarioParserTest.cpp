/*
 * Feeds scenario text to parseScenario and files to loadScenario, and checks either the whole
 * parsed value or the exact error message. Two tables hold single lines, good and bad; the tests
 * after them cover what needs several lines or a real file: the order of commands, repeats, line
 * counting, size limits and reading errors. The comparison and print helpers come first because
 * the tables compare and print whole scenarios. A result is tested for success before its value or
 * its error is read.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "cli/ScenarioParser.h"
#include "tests/support/TemporaryFolder.h"

namespace tarvena {

// A variant compares the kind it holds before the value, so the int 1 and the float 1 are
// different settings here. The operators stand in the types' own namespace, outside the unnamed
// one, because the comparisons inside std::vector, std::pair and std::tuple find them through
// their arguments' namespace.
bool operator==(const SettingValue& a, const SettingValue& b) {
    return a.value == b.value;
}

// Both lists must name the same fields in the same order. A field added to ScenarioCommand is not
// compared until it is added to both. Times and numbers are compared exactly, without a tolerance,
// and the line number counts too.
bool operator==(const ScenarioCommand& a, const ScenarioCommand& b) {
    return std::tie(a.time, a.kind, a.subject, a.text, a.info, a.numbers, a.line) ==
           std::tie(b.time, b.kind, b.subject, b.text, b.info, b.numbers, b.line);
}

// An optional that is not set differs from one that holds a value, even zero, so "until 0" is not
// equal to a scenario without an end. The settings and commands are compared in order, through the
// two operators above.
bool operator==(const Scenario& a, const Scenario& b) {
    return std::tie(a.fps, a.seed, a.settings, a.platform, a.decimalMark, a.offline, a.scene, a.commands,
                    a.until) == std::tie(b.fps, b.seed, b.settings, b.platform, b.decimalMark, b.offline,
                                         b.scene, b.commands, b.until);
}

// GoogleTest finds this by its name and the argument's namespace and uses it to show values in
// failures. The kind is a scoped enum with no output operator, so its number is printed instead.
void PrintTo(const ScenarioCommand& c, std::ostream* out) {
    *out << "{t=" << c.time << " kind=" << static_cast<int>(c.kind) << " subject='" << c.subject << "' text='"
         << c.text << "' info='" << c.info << "' numbers=[";
    for (double n : c.numbers) *out << n << ' ';
    *out << "] line=" << c.line << '}';
}

// An optional that is not set prints as a filler: -1 for fps and until, 0 for the seed, a dash for
// the texts.
void PrintTo(const Scenario& s, std::ostream* out) {
    *out << "{fps=" << s.fps.value_or(-1) << " seed=" << s.seed.value_or(0) << " platform='"
         << s.platform.value_or("-") << "' offline=" << s.offline << " scene='" << s.scene.value_or("-")
         << "' until=" << s.until.value_or(-1) << " settings=[";
    for (const auto& [key, value] : s.settings) {
        *out << key << '=';
        // The number in brackets is the kind held: 0 int, 1 float, 2 text. Without it a mismatch
        // between the int 10 and the float 10 would print as two equal values.
        std::visit([&](const auto& v) { *out << v << "(" << value.value.index() << ") "; }, value.value);
    }
    *out << "] commands=[";
    for (const auto& c : s.commands) PrintTo(c, out);
    *out << "]}";
}

namespace {

using Kind = ScenarioCommand::Kind;

// The expected value is a whole scenario, not just the field the line sets. Fields left out of a
// row keep their defaults, so each row also checks that its line changes nothing else.
struct GoodLine {
    std::string text;
    Scenario expected;
};

// Shows the scenario line itself as the parameter, where GoogleTest would otherwise print the
// struct's raw bytes.
void PrintTo(const GoodLine& good, std::ostream* out) {
    *out << good.text;
}

class ScenarioGoodLineTest : public ::testing::TestWithParam<GoodLine> {};

TEST_P(ScenarioGoodLineTest, ParsesToItsMeaning) {
    auto parse = parseScenario(GetParam().text, "good.scn");
    // Must stop the test on failure, because the next line reads the value, which a refused parse
    // does not have. The parser's own message tells why.
    ASSERT_TRUE(parse) << parse.error().message;
    EXPECT_EQ(*parse, GetParam().expected);
}

// Builds the command expected of a table row. Arguments left out stand for fields the command does
// not use: a tap has only a subject, a gyro only numbers. The line is fixed at 1 because each row
// that uses this is a text of one line.
ScenarioCommand at(double time, Kind kind, std::string subject = {}, std::string text = {},
                   std::string info = {}, std::vector<double> numbers = {}) {
    return {time, kind, std::move(subject), std::move(text), std::move(info), std::move(numbers), 1};
}

// Wraps one command in a scenario whose other fields keep their defaults.
Scenario with(ScenarioCommand command) {
    return Scenario{.commands = {std::move(command)}};
}

// The kind of a setting follows from its spelling: 1 is an int, 12.5 and 1e1 are floats, and "12"
// in quotes is text. A target line without status information gets NORMAL. Quotes around a name
// change nothing unless it has spaces, which need them. A # starts a comment even right after a
// word, but not inside quotes. In the escaped row C++ takes off one layer first: the scenario
// holds \"hola\" and \\, which the parser turns into "hola" and a single backslash. Blank and
// comment lines give the default scenario.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScenarioGoodLineTest,
    ::testing::Values(
        GoodLine{"fps 60", {.fps = 60}}, GoodLine{"fps 1", {.fps = 1}}, GoodLine{"fps 1000", {.fps = 1000}},
        GoodLine{"seed 7", {.seed = 7}},
        GoodLine{"seed 18446744073709551615", {.seed = std::numeric_limits<std::uint64_t>::max()}},
        GoodLine{"setting Idioma 1", {.settings = {{"Idioma", {1}}}}},
        GoodLine{"setting Sesiones -3", {.settings = {{"Sesiones", {-3}}}}},
        GoodLine{"setting Speed 12.5", {.settings = {{"Speed", {12.5f}}}}},
        GoodLine{"setting Speed 1e1", {.settings = {{"Speed", {10.f}}}}},
        GoodLine{"setting Nombre \"Ana María\"", {.settings = {{"Nombre", {std::string("Ana María")}}}}},
        GoodLine{"setting Nombre \"12\"", {.settings = {{"Nombre", {std::string("12")}}}}},
        GoodLine{"setting Nombre \"\"", {.settings = {{"Nombre", {std::string()}}}}},
        GoodLine{"setting \"Mi clave\" 2", {.settings = {{"Mi clave", {2}}}}},
        GoodLine{"platform android", {.platform = "android"}},
        GoodLine{"platform iphone", {.platform = "iphone"}},
        GoodLine{"platform other", {.platform = "other"}}, GoodLine{"decimal-mark ,", {.decimalMark = ','}},
        GoodLine{"decimal-mark .", {.decimalMark = '.'}}, GoodLine{"offline", {.offline = true}},
        GoodLine{"scene 01_PrincipalRA", {.scene = "01_PrincipalRA"}}, GoodLine{"until 30", {.until = 30}},
        GoodLine{"until 0", {.until = 0}}, GoodLine{"until 86400", {.until = 86400}},
        GoodLine{"at 0.5 target Luna TRACKED", with(at(0.5, Kind::Target, "Luna", "TRACKED", "NORMAL"))},
        GoodLine{"at 1 target Luna EXTENDED_TRACKED RELOCALIZING",
                 with(at(1, Kind::Target, "Luna", "EXTENDED_TRACKED", "RELOCALIZING"))},
        GoodLine{"at 2 target Navidad NO_POSE UNKNOWN",
                 with(at(2, Kind::Target, "Navidad", "NO_POSE", "UNKNOWN"))},
        GoodLine{"at 3 tap ApoloXI", with(at(3, Kind::Tap, "ApoloXI"))},
        GoodLine{"at 3 tap \"Button Calendario der\"", with(at(3, Kind::Tap, "Button Calendario der"))},
        GoodLine{"at 4 click BotonMenu", with(at(4, Kind::Click, "BotonMenu"))},
        GoodLine{"at 4 click \"Button Calendario der\"", with(at(4, Kind::Click, "Button Calendario der"))},
        GoodLine{"at 4 target \"Luna\" TRACKED", with(at(4, Kind::Target, "Luna", "TRACKED", "NORMAL"))},
        GoodLine{"at 5 type \"Input Mensaje\" \"hola\"", with(at(5, Kind::Type, "Input Mensaje", "hola"))},
        GoodLine{"at 6 scroll \"Scroll Mirtel\" 1", with(at(6, Kind::Scroll, "Scroll Mirtel", {}, {}, {1}))},
        GoodLine{"at 7 slider \"Slider Speed\" 2", with(at(7, Kind::Slider, "Slider Speed", {}, {}, {2}))},
        GoodLine{"at 9 permission \"android.permission.CAMERA\" grant",
                 with(at(9, Kind::Permission, "android.permission.CAMERA", "grant"))},
        GoodLine{"at 2 inspect Astronauta(Clone)", with(at(2, Kind::Inspect, "Astronauta(Clone)"))},
        GoodLine{"at 2 inspect \"Button Calendario der\"",
                 with(at(2, Kind::Inspect, "Button Calendario der"))},
        GoodLine{"at 3 move Esquiador 1 -2.5 3e1",
                 with(at(3, Kind::Move, "Esquiador", {}, {}, {1, -2.5, 30}))},
        GoodLine{"at 3 move \"Burbuja Externa\" 0 0 0",
                 with(at(3, Kind::Move, "Burbuja Externa", {}, {}, {0, 0, 0}))},
        GoodLine{"at 5 type InputBusqueda \"2019\"", with(at(5, Kind::Type, "InputBusqueda", "2019"))},
        GoodLine{"at 5 type InputMensaje \"Dijo \\\"hola\\\" \\\\ # no es comentario\"",
                 with(at(5, Kind::Type, "InputMensaje", "Dijo \"hola\" \\ # no es comentario"))},
        GoodLine{"at 5 type InputNombre \"\"", with(at(5, Kind::Type, "InputNombre", ""))},
        GoodLine{"at 5 type InputNombre José", with(at(5, Kind::Type, "InputNombre", "José"))},
        GoodLine{"at 6 scroll ScrollMirtel 0.5", with(at(6, Kind::Scroll, "ScrollMirtel", {}, {}, {0.5}))},
        GoodLine{"at 7 slider SliderSpeed 14", with(at(7, Kind::Slider, "SliderSpeed", {}, {}, {14}))},
        GoodLine{"at 7 slider SliderSpeed -2.5e-1",
                 with(at(7, Kind::Slider, "SliderSpeed", {}, {}, {-0.25}))},
        GoodLine{"at 8 gyro 0 0 0.5", with(at(8, Kind::Gyro, {}, {}, {}, {0, 0, 0.5}))},
        GoodLine{"at 9 permission android.permission.CAMERA deny",
                 with(at(9, Kind::Permission, "android.permission.CAMERA", "deny"))},
        GoodLine{"at 9 permission android.permission.CAMERA grant",
                 with(at(9, Kind::Permission, "android.permission.CAMERA", "grant"))},
        GoodLine{"at 10 pause", with(at(10, Kind::Pause))},
        GoodLine{"at 10.25 resume", with(at(10.25, Kind::Resume))},
        GoodLine{"at 11 step 7", with(at(11, Kind::Step, {}, {}, {}, {7}))},
        GoodLine{"at 11 step 3600", with(at(11, Kind::Step, {}, {}, {}, {3600}))},
        GoodLine{"\tat  0   tap\tBuzon   # tabs, runs of spaces and a comment",
                 with(at(0, Kind::Tap, "Buzon"))},
        GoodLine{"at 1 tap Buzon# a comment right after a word", with(at(1, Kind::Tap, "Buzon"))},
        GoodLine{"at 1 tap \"Buzon\"# a comment right after a quote", with(at(1, Kind::Tap, "Buzon"))},
        GoodLine{"at 1 tap Buzon\r", with(at(1, Kind::Tap, "Buzon"))}, GoodLine{"# only a comment", {}},
        GoodLine{"   \t  ", {}}, GoodLine{"", {}}));

// The message is only the part after the file name and line number, which the test puts in front,
// so rows need not repeat them.
struct BadLine {
    std::string text;
    std::string message;  // what follows "bad.scn:3: "
};

void PrintTo(const BadLine& bad, std::ostream* out) {
    *out << bad.text;
}

class ScenarioBadLineTest : public ::testing::TestWithParam<BadLine> {};

// Two good lines first, so the line number in the message is seen to count.
TEST_P(ScenarioBadLineTest, IsRefusedNamingFileLineAndWhatWasExpected) {
    // The tested line is the third, after a command and a comment, so comments must count as
    // lines. A good command follows it, and the parse must be refused all the same.
    auto parse =
        parseScenario("at 0 tap Buzon\n# the bad line follows\n" + GetParam().text + "\nat 1 tap Buzon\n",
                      "scenarios/bad.scn");
    ASSERT_FALSE(parse);
    EXPECT_EQ(parse.error().message, "cannot read scenarios/bad.scn: line 3: " + GetParam().message);
}

// The message shows a bare word in single quotes and a quoted text in double ones, which is how
// "fps" in quotes is told from the command. 3000000000 is a whole number too large for an int and
// gets its own message; it does not turn into a float. 1e39 is beyond the largest float, about
// 3.4e38. In "move 1 2 3" the 1 is taken as the object's name, so z is what is missing.
// Unprintable bytes are shown as \x01, and a long word is cut after 40 characters.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScenarioBadLineTest,
    ::testing::Values(
        BadLine{"jump 3",
                "expected a command (fps, seed, setting, platform, decimal-mark, offline, scene, at, until) "
                "but found "
                "'jump'"},
        BadLine{
            "\"fps\" 30",
            "expected a command (fps, seed, setting, platform, decimal-mark, offline, scene, at, until) but "
            "found \"fps\""},
        BadLine{"fps 0", "expected a whole number of frames per second from 1 to 1000 but found '0'"},
        BadLine{"fps 1001", "expected a whole number of frames per second from 1 to 1000 but found '1001'"},
        BadLine{"fps 59.9", "expected a whole number of frames per second from 1 to 1000 but found '59.9'"},
        BadLine{"fps",
                "expected a whole number of frames per second from 1 to 1000 but found the end of the line"},
        BadLine{"seed -1",
                "expected a whole number from 0 to 18446744073709551615 as the seed but found '-1'"},
        BadLine{"seed 18446744073709551616",
                "expected a whole number from 0 to 18446744073709551615 as the seed but found "
                "'18446744073709551616'"},
        BadLine{"seed 7 8", "expected the end of the line but found '8'"},
        BadLine{"setting Idioma",
                "expected an integer, a number or a \"text\" as the setting's value but found the "
                "end of the line"},
        BadLine{"setting Idioma uno",
                "expected an integer, a number or a \"text\" as the setting's value but found "
                "'uno'"},
        BadLine{"setting Speed 1e39",
                "expected an integer, a number or a \"text\" as the setting's value but found "
                "'1e39'"},
        BadLine{"setting Speed nan",
                "expected an integer, a number or a \"text\" as the setting's value but found "
                "'nan'"},
        BadLine{"setting Sesiones 3000000000",
                "expected an integer from -2147483648 to 2147483647 but found '3000000000'"},
        BadLine{"setting \"\" 1", "expected a setting's name but found \"\""},
        BadLine{"platform windows", "expected a platform (android, iphone, other) but found 'windows'"},
        BadLine{"platform \"android\"", "expected a platform (android, iphone, other) but found \"android\""},
        BadLine{"decimal-mark ;", "expected a decimal mark (., ,) but found ';'"},
        BadLine{"decimal-mark", "expected a decimal mark but found the end of the line"},
        BadLine{"offline now", "expected the end of the line but found 'now'"},
        BadLine{"scene", "expected a scene name but found the end of the line"},
        BadLine{"until -1", "expected a time in seconds from 0 to 86400 after 'until' but found '-1'"},
        BadLine{"until 1e300", "expected a time in seconds from 0 to 86400 after 'until' but found '1e300'"},
        BadLine{"until 86400.5",
                "expected a time in seconds from 0 to 86400 after 'until' but found '86400.5'"},
        BadLine{"until nan", "expected a time in seconds from 0 to 86400 after 'until' but found 'nan'"},
        BadLine{"until inf", "expected a time in seconds from 0 to 86400 after 'until' but found 'inf'"},
        BadLine{"at", "expected a time in seconds from 0 to 86400 after 'at' but found the end of the line"},
        BadLine{"at -0.5 tap Buzon",
                "expected a time in seconds from 0 to 86400 after 'at' but found '-0.5'"},
        BadLine{"at nan tap Buzon", "expected a time in seconds from 0 to 86400 after 'at' but found 'nan'"},
        BadLine{"at 1e400 tap Buzon",
                "expected a time in seconds from 0 to 86400 after 'at' but found '1e400'"},
        BadLine{"at 2s tap Buzon", "expected a time in seconds from 0 to 86400 after 'at' but found '2s'"},
        BadLine{"at 1",
                "expected a command after the time (target, tap, click, type, scroll, slider, gyro, "
                "permission, pause, resume, step, inspect, move) but found the end of the line"},
        BadLine{"at 1 swipe Buzon",
                "expected a command after the time (target, tap, click, type, scroll, slider, "
                "gyro, permission, pause, resume, step, inspect, move) but found 'swipe'"},
        BadLine{"at 1 target Luna", "expected a status name but found the end of the line"},
        BadLine{"at 1 target Luna tracked",
                "expected a status name (NO_POSE, LIMITED, DETECTED, TRACKED, "
                "EXTENDED_TRACKED) but found 'tracked'"},
        BadLine{"at 1 target Luna TRACKED CALM",
                "expected a status information (NORMAL, UNKNOWN, INITIALIZING, EXCESSIVE_MOTION, "
                "INSUFFICIENT_FEATURES, RELOCALIZING) but found 'CALM'"},
        BadLine{"at 1 target Luna TRACKED NORMAL again", "expected the end of the line but found 'again'"},
        BadLine{"at 1 tap", "expected an object name but found the end of the line"},
        BadLine{"at 1 tap \"\"", "expected an object name but found \"\""},
        BadLine{"at 1 tap Button Calendario der", "expected the end of the line but found 'Calendario'"},
        BadLine{"at 1 click", "expected an object name but found the end of the line"},
        BadLine{"at 1 type InputBusqueda", "expected the text to type but found the end of the line"},
        BadLine{"at 1 scroll ScrollMirtel", "expected a number as the value but found the end of the line"},
        BadLine{"at 1 scroll ScrollMirtel \"0.5\"", "expected a number as the value but found \"0.5\""},
        BadLine{"at 1 slider SliderSpeed 1,5", "expected a number as the value but found '1,5'"},
        BadLine{"at 1 inspect", "expected an object name but found the end of the line"},
        BadLine{"at 1 inspect Buzon Galeria", "expected the end of the line but found 'Galeria'"},
        BadLine{"at 1 move Buzon 1 2",
                "expected a number as the world position z but found the end of the line"},
        BadLine{"at 1 move Buzon 1 nan 2", "expected a number as the world position y but found 'nan'"},
        BadLine{"at 1 move Buzon 1 2 3 4", "expected the end of the line but found '4'"},
        BadLine{"at 1 move 1 2 3", "expected a number as the world position z but found the end of the line"},
        BadLine{"at 1 gyro 0 0", "expected a number as the rotation rate z but found the end of the line"},
        BadLine{"at 1 gyro 0 inf 0", "expected a number as the rotation rate y but found 'inf'"},
        BadLine{"at 1 gyro 0 0 0 0", "expected the end of the line but found '0'"},
        BadLine{"at 1 permission android.permission.CAMERA",
                "expected an answer but found the end of the line"},
        BadLine{"at 1 permission android.permission.CAMERA allow",
                "expected an answer (grant, deny) but found 'allow'"},
        BadLine{"at 1 pause 3", "expected the end of the line but found '3'"},
        BadLine{"at 1 step 0",
                "expected a frame length in seconds (more than 0, at most 3600) but found '0'"},
        BadLine{"at 1 step 3600.5",
                "expected a frame length in seconds (more than 0, at most 3600) but found '3600.5'"},
        BadLine{"at 1 step -1",
                "expected a frame length in seconds (more than 0, at most 3600) but found '-1'"},
        BadLine{"at 1 type InputNombre \"sin cierre", "expected a closing \" but found the end of the line"},
        BadLine{"at 1 type InputNombre \"a\\nb\"", "expected \\\" or \\\\ in a quoted text but found '\\n'"},
        BadLine{"at 1 type InputNombre \"a\"b", "expected a space after the closing quote but found 'b'"},
        BadLine{"at 1 type InputNombre a\"b\"", "expected a space before a quoted text but found 'a\"'"},
        BadLine{std::string("jump\x01\x7f", 6),
                "expected a command (fps, seed, setting, platform, decimal-mark, offline, scene, "
                "at, until) but found 'jump\\x01\\x7F'"},
        BadLine{"at 1 tap Buzon " + std::string(100, 'x'),
                "expected the end of the line but found '" + std::string(40, 'x') + "...'"}));

TEST(ScenarioParserTest, TheDesignExampleParses) {
    const char* text = R"(fps 60                                # frame rate of the simulated clock
seed 7                                # random seed
setting Idioma 1                      # a stored setting before launch (int, float or "text")
platform android                      # android, iphone or other
offline                               # the offline build of the main AR scene
scene 01_PrincipalRA                  # launch in this scene instead of index 0
at 0.5 target Luna TRACKED            # a status change (optional status information after it)
at 3 tap ApoloXI                      # tap the first active object of that name
at 4 click BotonMenu                  # click a button (runs its listeners)
at 5 type InputBusqueda "2019"        # set an input field's text, then end its editing
at 6 scroll ScrollMirtel 0.5
at 7 slider SliderSpeed 14
at 8 gyro 0 0 0.5                     # rotation rate x y z from then on
at 9 permission android.permission.CAMERA deny
at 10 pause                           # and `resume`
at 11 step 7                          # the next frame lasts 7 s
until 30                              # run to this time, then quit
)";
    auto parse = parseScenario(text, "example.scn");
    ASSERT_TRUE(parse) << parse.error().message;
    const Scenario& s = *parse;
    // Comparing an optional with a plain value is false when it is not set, so these checks also
    // prove that the line was read.
    EXPECT_EQ(s.fps, 60);
    EXPECT_EQ(s.seed, 7u);
    EXPECT_EQ(s.platform, "android");
    EXPECT_TRUE(s.offline);
    EXPECT_EQ(s.scene, "01_PrincipalRA");
    EXPECT_EQ(s.until, 30);
    ASSERT_EQ(s.commands.size(), 10u);
    EXPECT_EQ(s.commands.front().line, 7);
    EXPECT_EQ(s.commands.back().kind, Kind::Step);
    EXPECT_EQ(s.commands.back().line, 16);
}

TEST(ScenarioParserTest, LinesThatMayBeGivenOnceAreRefusedTheSecondTime) {
    // One sample of each line that may be given once. The setting and at lines are missing because
    // they may repeat, as the tests below show.
    for (std::string line :
         {"fps 30", "seed 1", "platform other", "decimal-mark ,", "offline", "scene 02_Galeria", "until 5"}) {
        auto parse = parseScenario("# twice\n" + line + "\nat 1 tap Buzon\n" + line + "\n", "twice.scn");
        // For "offline" there is no space to find, and substr then takes the whole line, which is
        // the word wanted.
        const std::string word = line.substr(0, line.find(' '));
        ASSERT_FALSE(parse);
        EXPECT_EQ(parse.error().message, "cannot read twice.scn: line 4: expected one '" + word +
                                             "' line but found another (the first is on line 2)");
    }
}

TEST(ScenarioParserTest, CommandsAreOrderedByTimeAndEqualTimesKeepFileOrder) {
    // The times are 5, 1, 5, 0, 1, 1.0 and 0.999 for A to G. Sorted they give D, then G, then B, E
    // and F at 1, then A and C at 5. 1.0 is the same time as 1, so F stays behind E, and the click
    // among the taps shows that the kind of command plays no part. A sort that does not keep equal
    // items in order could swap A and C.
    auto parse = parseScenario(
        "at 5 tap A\nat 1 tap B\nat 5 tap C\nat 0 tap D\nat 1 click E\nat 1.0 tap F\nat 0.999 tap G\n",
        "order.scn");
    ASSERT_TRUE(parse) << parse.error().message;
    std::vector<std::pair<std::string, int>> order;
    // The line stays the one in the text, not the place after sorting, so it also tells commands
    // of equal time apart.
    for (const auto& c : parse->commands) order.emplace_back(c.subject, c.line);
    EXPECT_EQ(order, (std::vector<std::pair<std::string, int>>{
                         {"D", 4}, {"G", 7}, {"B", 2}, {"E", 5}, {"F", 6}, {"A", 1}, {"C", 3}}));
}

// The settings are a list, not a map: a name given twice stays twice, at both places, and it is
// left to whoever applies them in order to let the last one win.
TEST(ScenarioParserTest, SettingsKeepFileOrderAndRepeats) {
    auto parse = parseScenario("setting Idioma 0\nsetting Speed 10.0\nsetting Idioma 1\n", "s.scn");
    ASSERT_TRUE(parse) << parse.error().message;
    const auto& settings = parse->settings;
    ASSERT_EQ(settings.size(), 3u);
    // The variant is spelled out so that the kind is checked with the value: 10.0 is a whole
    // number, but its decimal point makes it a float.
    EXPECT_EQ(settings[1].second.value, (std::variant<int, float, std::string>{10.f}));
    EXPECT_EQ(settings[2].second.value, (std::variant<int, float, std::string>{1}));
}

TEST(ScenarioParserTest, WindowsLineEndsAndUtf8PassThrough) {
    // Each line ends in a carriage return and a newline. If the return were kept, the numbers in
    // the first and last lines would not parse, and the middle line would have a stray character
    // right after its closing quote.
    auto parse = parseScenario("fps 30\r\nat 1 type InputMensaje \"Feliz Año — ¡gracias! 😀\"\r\nuntil 2\r\n",
                               "crlf.scn");
    ASSERT_TRUE(parse) << parse.error().message;
    // Accents, the dash and the emoji take two, three and four bytes in UTF-8, and the text must
    // come back byte for byte. at() throws if there is no command, where [] would read past the
    // end.
    EXPECT_EQ(parse->commands.at(0).text, "Feliz Año — ¡gracias! 😀");
    EXPECT_EQ(parse->until, 2);
}

TEST(ScenarioParserTest, ErrorLinesCountFromTheLastLineWithoutNewline) {
    auto parse = parseScenario("fps 30\n\n\nat x tap B", "n.scn");
    ASSERT_FALSE(parse);
    // rfind with position 0 can only match at the start, so this asks whether the message begins
    // with the text. What was expected is left open here, as the table of bad lines checks those
    // words.
    EXPECT_EQ(parse.error().message.rfind("cannot read n.scn: line 4: expected", 0), 0u)
        << parse.error().message;
}

TEST(ScenarioParserTest, OverlongLinesAndFilesAreRefused) {
    // "at 1 tap " is 9 bytes long, so the name fills the line to exactly the limit. The newline
    // does not count towards it, or this line would be refused.
    const std::string longest = "at 1 tap " + std::string(kLongestScenarioLine - 9, 'x');
    EXPECT_TRUE(parseScenario("fps 30\n" + longest + "\n", "l.scn"));
    auto tooLong = parseScenario("fps 30\n" + longest + "x\n", "l.scn");
    ASSERT_FALSE(tooLong);
    // The limit is written out as a number here, so a change of kLongestScenarioLine needs this
    // text changed too. The same holds for the file limit below.
    EXPECT_EQ(tooLong.error().message,
              "cannot read l.scn: line 2: expected a line of at most 65536 bytes but found 65537 bytes");

    // Nothing but newlines, one byte more than allowed: each line is empty and valid, so only the
    // size of the whole can be the reason. That is also why the message names no line.
    const std::string tooBig(kLargestScenarioFile + 1, '\n');
    auto big = parseScenario(tooBig, "big.scn");
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error().message,
              "cannot read big.scn: expected a file of at most 16777216 bytes but found 16777217 bytes");
}

// Gives each test a folder of its own for real files. The scratch member must stay declared before
// the path, because members are initialised in the order of their declaration and the path is
// taken from it.
class ScenarioFileTest : public ::testing::Test {
protected:
    ::TemporaryFolder scratch;
    const std::filesystem::path folder = scratch.path();
};

TEST_F(ScenarioFileTest, LoadsAFileAndNamesItInErrors) {
    const auto good = folder / "good.scn";
    // The unnamed stream is destroyed at the end of the statement, which writes and closes the
    // file before it is loaded. A named stream could still hold the text in its buffer.
    std::ofstream(good) << "fps 30\nat 1 tap Buzon\n";
    auto parse = loadScenario(good);
    ASSERT_TRUE(parse) << parse.error().message;
    EXPECT_EQ(parse->commands.size(), 1u);

    const auto bad = folder / "bad.scn";
    std::ofstream(bad) << "fps 30\nat 1 tap\n";
    auto refused = loadScenario(bad);
    ASSERT_FALSE(refused);
    // The file is named by the full path it was loaded with, not just its last part. Only the
    // start is compared, up to what was expected.
    EXPECT_EQ(
        refused.error().message.rfind("cannot read " + bad.string() + ": line 2: expected an object name", 0),
        0u);
}

TEST_F(ScenarioFileTest, UnreadableFilesGiveTheReason) {
    // The error is read without a check first, which is allowed only because both loads must fail.
    // The reason at the end is the system's own wording for the error.
    EXPECT_EQ(loadScenario(folder / "missing.scn").error().message,
              "cannot read " + (folder / "missing.scn").string() + ": No such file or directory");
    // A case of its own because on Linux a directory can be opened for reading and fails only when
    // it is read, so a check of the opening alone would let it through.
    EXPECT_EQ(loadScenario(folder).error().message, "cannot read " + folder.string() + ": Is a directory");
}

}  // namespace
}  // namespace tarvena
