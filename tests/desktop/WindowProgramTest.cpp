// The app live in a window, on a virtual display of the test's own: what it shows is what the
// frames of the same run show, a key reaches it, and closing the window ends the run cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/core/Transform.h"
#include "platform/core/Ui.h"
#include "tests/desktop/ScreenProbe.h"
#include "tests/e2e/ProgramRun.h"

namespace {

// `count` lines of a trace from the first that holds `line`, their times left off: what one input
// did, to compare between a live run and a scenario whose clocks differ.
std::string effectOf(const std::string& trace, const std::string& line, int count) {
    std::istringstream in(trace);
    std::string out;
    bool found = false;
    for (std::string l; count > 0 && std::getline(in, l);) {
        const std::string rest = l.substr(std::min(l.find(' ') + 1, l.size()));
        if (!found && rest.find(line) == std::string::npos) continue;
        found = true;
        out += rest + "\n";
        --count;
    }
    return out;
}

// The same for a scenario played by the program, headless.
std::string scriptedEffect(const std::filesystem::path& dir, const std::string& scenario,
                           const std::string& line, int count) {
    std::ofstream(dir / "scripted.scn") << scenario;
    const auto run =
        e2e::runProgram("play " + (dir / "scripted.scn").string() + " --data " + (dir / "scripted").string());
    EXPECT_EQ(run.status, 0) << run.err;
    return effectOf(run.out, line, count);
}

std::string at(const glm::vec2& p) {
    return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y));
}

// `text` as one word of a shell command.
std::string shellWord(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The last of a trace's lines, as effectOf gives them.
std::string lastLine(const std::string& lines) {
    const std::string trimmed = lines.substr(0, lines.empty() ? 0 : lines.size() - 1);
    return trimmed.substr(trimmed.rfind('\n') == std::string::npos ? 0 : trimmed.rfind('\n') + 1);
}

// Makes the window wider than the picture: the picture is fitted in at 400 / 320 of its 180x320,
// bars left and right. The new size reaches the program before what the display sends after it.
const std::string kWiden = "xdotool windowsize --sync $W 360 400; ";
glm::vec2 inWidened(const glm::vec2& p) {
    const float scale = 400.f / 320.f;
    return {(360 - 180 * scale) / 2 + p.x * scale, p.y * scale};
}

const std::string kClose = std::string(TARVENA_CLOSE_WINDOW) + " 'Tarvena AR stamps'";

bool have(const char* command) {
    return std::system(("command -v " + std::string(command) + " >/dev/null").c_str()) == 0;
}

class Window : public ::testing::Test {
protected:
    TemporaryFolder scratch;
    const std::filesystem::path& dir = scratch.path();

    void SetUp() override {
        if (!have("xvfb-run") || !have("xdotool")) GTEST_SKIP() << "no virtual display (xvfb, xdotool)";
    }

    // A run the test ends by closing the window needs no wall-clock pace: it goes at four times it.
    static constexpr const char* kFast = "--speed 4";

    // Plays `scenario` in a window on a display of its own while `actions` (shell commands, with $W the
    // window) run beside it; the program's exit status.
    int playInWindow(const std::string& scenario, const std::string& actions, const std::string& env = "",
                     const std::string& extra = "") {
        std::ofstream(dir / "run.scn") << scenario;
        std::ofstream(dir / "session.sh")
            << env << " " << TARVENA_PROGRAM << " play " << (dir / "run.scn").string() << " " << extra
            << " --window --size 180x320 --data " << (dir / "data").string() << " >"
            << (dir / "trace").string() << " 2>" << (dir / "err").string()
            << " &\nP=$!\n"
            // Every wait is for what the run has printed, however slow the build (a minute at most).
            // await TEXT: a line holds TEXT. awaitAfter A B: a line after the first that holds A
            // holds B. awaitLine TEXT: a line ends in TEXT.
            << "T=" << (dir / "trace").string() << "\n"
            << "await() { for i in $(seq 600); do grep -qF -- \"$1\" $T && return; sleep 0.1; done; }\n"
            << "awaitAfter() { for i in $(seq 600); do awk -v a=\"$1\" -v b=\"$2\" "
               "'f && index($0, b) { ok = 1 } index($0, a) { f = 1 } END { exit !ok }' $T && return; "
               "sleep 0.1; done; }\n"
            << "awaitLine() { for i in $(seq 600); do awk -v a=\"$1\" "
               "'substr($0, length($0) - length(a) + 1) == a { ok = 1 } END { exit !ok }' $T && return; "
               "sleep 0.1; done; }\n"
            << "for i in $(seq 100); do W=$(xdotool search --onlyvisible --name 'Tarvena AR stamps' | head "
               "-1); "
               "[ -n \"$W\" ] && break; sleep 0.1; done\n"
            << actions << "\nwait $P\necho $? >" << (dir / "status").string() << "\n";
        const std::string cmd = "timeout 60 xvfb-run -a -s '-screen 0 640x480x24' sh " +
                                (dir / "session.sh").string() + " >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        const std::string status = readBytes(dir / "status");
        return status.empty() ? -1 : std::stoi(status);
    }
};

TEST_F(Window, ShowsWhatTheFramesOfTheSameRunShow) {
    // F12 saves what the window shows; the same scenario's frames hold the same picture. The window
    // keeps the wall clock and the frames the scenario's, so the screen is one where nothing moves.
    const int status =
        playInWindow("scene Contacto\nuntil 60\n",
                     "await 'scene Contacto'; xdotool key --window $W F12; await 'Window: saved'; " + kClose);
    EXPECT_EQ(status, 0) << readBytes(dir / "err");
    std::filesystem::path shot;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "data"))
        if (entry.path().filename().string().rfind("window-", 0) == 0) shot = entry.path();
    ASSERT_FALSE(shot.empty()) << readBytes(dir / "trace");
    // window-F.png is frame F; the frames folder counts from 0.
    const int frame = std::stoi(shot.stem().string().substr(7));
    const auto frames = e2e::runProgram("play " + (dir / "run.scn").string() + " --until " +
                                        std::to_string((frame + 1) / 60.0) + " --size 180x320 --frames " +
                                        (dir / "frames").string() + " --data " + (dir / "data2").string());
    ASSERT_EQ(frames.status, 0) << frames.err;
    char name[32];
    std::snprintf(name, sizeof name, "%06d.png", frame - 1);
    EXPECT_EQ(readBytes(shot), readBytes(dir / "frames" / name)) << shot << " against " << name;
    // The trace is the run's, with the line that says where the picture went.
    EXPECT_NE(readBytes(dir / "trace").find("Window: saved what it shows to /data/window-"),
              std::string::npos);
}

TEST_F(Window, ClosingItEndsTheRunCleanlyWithTheSettingsWritten) {
    const auto started = std::chrono::steady_clock::now();
    const int status = playInWindow("until 60\n", "await 'focus ARCamera'; " + kClose);
    EXPECT_EQ(status, 0) << readBytes(dir / "err");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_EQ(readBytes(dir / "err"), "");
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "data" / "settings.json"));
}

TEST_F(Window, SpacePausesAndResumesAsTheScenarioCommandsDo) {
    // The keys wait for the main scene's camera; the window is closed once it has focused again.
    const int status =
        playInWindow("until 60\n",
                     "await 'focus ARCamera'; xdotool key --window $W space; xdotool key --window $W "
                     "space; awaitAfter 'focus ARCamera' 'focus ARCamera'; " +
                         kClose);
    EXPECT_EQ(status, 0) << readBytes(dir / "err");
    // Coming back from a pause the camera focuses again, as after the scenario's pause and resume.
    const auto focused = [](const std::string& trace) {
        std::size_t n = 0;
        for (auto at = trace.find("focus ARCamera"); at != std::string::npos;
             at = trace.find("focus ARCamera", at + 1))
            ++n;
        return n;
    };
    std::ofstream(dir / "scripted.scn") << "until 2\nat 1 pause\nat 1.5 resume\n";
    const auto scripted =
        e2e::runProgram("play " + (dir / "scripted.scn").string() + " --data " + (dir / "data2").string());
    ASSERT_EQ(scripted.status, 0) << scripted.err;
    EXPECT_EQ(focused(readBytes(dir / "trace")), focused(scripted.out)) << readBytes(dir / "trace");
}

TEST_F(Window, ItsSoundGoesToTheSoundDevice) {
    // SDL's disk driver stands in for the device: what it is given lands in a file, in real time.
    std::ifstream moon(std::filesystem::path(TARVENA_SOURCE_DIR) / "scenarios/moon.scn");
    const std::string scenario((std::istreambuf_iterator<char>(moon)), std::istreambuf_iterator<char>());
    const auto heard = dir / "heard.f32";
    const int status =
        playInWindow(scenario, "", "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + heard.string(), "--until 4");
    EXPECT_EQ(status, 0) << readBytes(dir / "err");
    const std::string trace = readBytes(dir / "trace");
    ASSERT_NE(trace.find("audio AudioManagerLunaESP play"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("Sound:"), std::string::npos) << trace;
    const std::string bytes = readBytes(heard);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    ASSERT_GT(samples.size(), 48000u * 3) << "about four seconds at 48 kHz";
    // Silent before the narration starts at two seconds, heard after.
    const auto loudest = [&](std::size_t from, std::size_t to) {
        float m = 0;
        for (std::size_t i = from; i < std::min(to, samples.size()); ++i)
            m = std::max(m, std::abs(samples[i]));
        return m;
    };
    EXPECT_EQ(loudest(0, 48000), 0.0f);
    EXPECT_GT(loudest(48000 * 5 / 2, samples.size()), 0.01f);
}

TEST_F(Window, NoSoundDeviceIsOneLogLineAndSilence) {
    // Half a second is thirty frames, each of which could say it again.
    const int status = playInWindow("until 0.5\n", "", "SDL_AUDIODRIVER=none-such");
    EXPECT_EQ(status, 0) << readBytes(dir / "err");
    const std::string trace = readBytes(dir / "trace");
    std::size_t lines = 0;
    for (auto at = trace.find("Sound: silent: "); at != std::string::npos; at = trace.find("Sound:", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << trace;
}

TEST_F(Window, AClickOnAButtonPressesItAsTheScenariosClickDoesInAnyShapeOfWindow) {
    const std::string scenario = "scene 01_PrincipalRA\nsetting Inicio 1\nat 1 inspect BotonMenu\nuntil 60\n";
    ScreenProbe probe(scenario, 180, 320);
    probe.runTo(1);
    const auto menu = probe.uiCentre("BotonMenu");
    ASSERT_TRUE(menu);
    const std::string scripted = scriptedEffect(
        dir, "scene 01_PrincipalRA\nsetting Inicio 1\nat 1 click BotonMenu\nuntil 2\n", "click BotonMenu", 3);
    const int status = playInWindow(
        scenario,
        "await 'inspect BotonMenu'; " + kWiden + "xdotool mousemove --window $W " + at(inWidened(*menu)) +
            " click 1; awaitAfter 'click BotonMenu' " + shellWord(lastLine(scripted)) + "; " + kClose,
        "", kFast);
    EXPECT_EQ(status, 0) << readBytes(dir / "err");
    const std::string live = effectOf(readBytes(dir / "trace"), "click BotonMenu", 3);
    EXPECT_NE(live, "");
    EXPECT_EQ(live, scripted);
}

TEST_F(Window, AClickOnTheLanderTapsItAsTheScenariosTapDoes) {
    // The lander comes down from seven seconds to ten, then stands still on the moon.
    const std::string scenario =
        "scene 01_PrincipalRA\nsetting Inicio 1\nat 1 target Luna TRACKED\nat 11 inspect ApoloXI\nuntil 60\n";
    ScreenProbe probe(scenario, 180, 320);
    probe.runTo(12);
    const auto lander = probe.meshCentre("ApoloXI");
    ASSERT_TRUE(lander) << "the lander is not drawn";
    // The tap's lines are the scenario's: the tap and what the lander's behaviour does with it.
    const std::string scripted = scriptedEffect(
        dir,
        "scene 01_PrincipalRA\nsetting Inicio 1\nat 1 target Luna TRACKED\nat 12 tap ApoloXI\nuntil 13\n",
        "tap ApoloXI", 3);
    const int status = playInWindow(scenario,
                                    "await 'inspect ApoloXI'; xdotool mousemove --window $W " + at(*lander) +
                                        " click 1; awaitAfter 'tap ApoloXI' " +
                                        shellWord(lastLine(scripted)) + "; " + kClose,
                                    "", kFast);
    EXPECT_EQ(status, 0) << readBytes(dir / "err");
    const std::string trace = readBytes(dir / "trace");
    // Sound has only its own pace.
    EXPECT_NE(trace.find("Sound: silent: the run goes at 4 times the wall clock"), std::string::npos)
        << trace;
    const auto live = effectOf(trace, "tap ApoloXI", 3);
    EXPECT_NE(live, "") << trace;
    EXPECT_EQ(live, scripted);
}

TEST_F(Window, EscapeIsThePhonesBackKey) {
    // On the search screen with a stamp's panel open, it first closes the panel, then goes back to
    // the main screen, as the panel's close button and the screen's back button do. The panel is
    // looked at every tenth of a second, so the second key waits until it has slid out of view.
    std::string scenario =
        "scene Buscador\nat 1 click FilaSello(Clone)\nat 2 inspect BotonVolver\nuntil 60\n";
    for (int tenth = 21; tenth < 600; ++tenth)
        scenario += "at " + std::to_string(tenth / 10.0) + " inspect PanelSelloIndividual\n";
    const std::string scripted =
        scriptedEffect(dir, "scene Buscador\nat 1 click BotonVolver\nuntil 2\n", "click BotonVolver", 3);
    const int status = playInWindow(
        scenario,
        "await 'inspect BotonVolver'; xdotool key --window $W Escape; awaitAfter 'click BotonCerrarPanel' "
        "'inspect PanelSelloIndividual position=(0,-1920,0)'; xdotool key --window $W Escape; "
        "awaitAfter 'click BotonVolver' " +
            shellWord(lastLine(scripted)) + "; " + kClose,
        "", kFast);
    EXPECT_EQ(status, 0) << readBytes(dir / "err");
    const std::string trace = readBytes(dir / "trace");
    EXPECT_NE(trace.find("click BotonCerrarPanel"), std::string::npos) << trace;
    const std::string live = effectOf(trace, "click BotonVolver", 3);
    EXPECT_NE(live, "") << trace;
    EXPECT_EQ(live, scripted);
    EXPECT_LT(trace.find("click BotonCerrarPanel"), trace.find("click BotonVolver"));
}

TEST_F(Window, TypingGoesToTheFieldClickedAndLeavingItSearches) {
    const std::string scenario = "scene Buscador\nat 3 inspect InputBusqueda\nuntil 60\n";
    ScreenProbe probe(scenario, 180, 320);
    probe.runTo(3);  // the search the screen makes by itself has filled the list
    const auto field = probe.uiCentre("InputBusqueda");
    const auto button = probe.uiCentre("BotonBuscar");
    ASSERT_TRUE(field && button);
    // What the field ended as is searched for, as the scenario's typing is.
    const std::string scripted = scriptedEffect(
        dir, "scene Buscador\nat 3 type InputBusqueda \"Faro\"\nat 3.1 click BotonBuscar\nuntil 4\n",
        "click BotonBuscar", 23);
    const int status = playInWindow(
        scenario,
        "await 'inspect InputBusqueda'; xdotool mousemove --window $W " + at(*field) +
            " click 1; xdotool type 'F r'; await 'input InputBusqueda \"F r\"'; xdotool key BackSpace "
            "BackSpace; xdotool type 'aro'; xdotool key Return; await 'input InputBusqueda \"Faro\"'; "
            "xdotool mousemove --window $W " +
            at(*button) + " click 1; awaitAfter 'click BotonBuscar' " + shellWord(lastLine(scripted)) + "; " +
            kClose,
        "", kFast);
    EXPECT_EQ(status, 0) << readBytes(dir / "err");
    const std::string trace = readBytes(dir / "trace");
    // Each frame's typing shows in the field, the space bar's too.
    EXPECT_NE(trace.find("input InputBusqueda \"F r\""), std::string::npos) << trace;
    const auto searched = trace.find("click BotonBuscar");
    ASSERT_NE(searched, std::string::npos) << trace;
    EXPECT_EQ(trace.find("input InputBusqueda", searched), std::string::npos)
        << "typing after the field was left";
    EXPECT_EQ(effectOf(trace, "click BotonBuscar", 23), scripted);
}

TEST_F(Window, TheWheelScrollsTheBarUnderThePointer) {
    // The gallery's stamp panel, whose description scrolls by a bar.
    const std::string scenario =
        "scene Galeria\nsetting Inicio 1\nat 1 click BotonSelloGaleria02\nat 2 inspect "
        "ImagenSelloGaleria\nuntil 60\n";
    ScreenProbe probe(scenario, 180, 320);
    probe.runTo(2);
    const auto picture = probe.uiCentre("ImagenSelloGaleria");
    ASSERT_TRUE(picture);
    const int status = playInWindow(scenario,
                                    "await 'inspect ImagenSelloGaleria'; xdotool mousemove --window $W " +
                                        at(*picture) + " click 5; await ' scroll '; " + kClose,
                                    "", kFast);
    EXPECT_EQ(status, 0) << readBytes(dir / "err");
    // One notch towards the person moves it down a tenth of the way from its top.
    const std::string live = effectOf(readBytes(dir / "trace"), "scroll ", 1);
    EXPECT_NE(live, "") << readBytes(dir / "trace");
    EXPECT_EQ(live,
              scriptedEffect(dir,
                             "scene Galeria\nsetting Inicio 1\nat 1 click BotonSelloGaleria02\nat 2 scroll "
                             "ScrollDescripcionGaleria 0.9\nuntil 3\n",
                             "scroll ", 1));
}

TEST_F(Window, TheWheelDragsTheSearchResultsAsAFingerWouldAsFarAsTheyGo) {
    // A search of the catalogue served from loopback that finds forty stamps, far more than show.
    const std::string scenario =
        "scene Buscador\nat 0.5 type InputBusqueda \"a\"\nat 0.6 click BotonBuscar\nat 1.2 inspect "
        "PanelResultados\nuntil 60\n";
    ScreenProbe probe(scenario + "at 1.5 scroll PanelResultados 0\n", 180, 320);
    probe.runTo(1.2);
    const auto first = probe.uiCentre("FilaSello(Clone)");
    ASSERT_TRUE(first);
    const auto nameOfRowAt = [&](const glm::vec2& p) -> std::string {
        const runtime::SceneObject* row = probe.uiAt(p);
        if (!row) return "";
        for (const runtime::Transform* child : row->transform().children())
            if (const auto* text = child->object().getComponent<runtime::Text>();
                text && child->object().name() == "NombreFila")
                return text->text();
        return "";
    };
    const std::string firstName = nameOfRowAt(*first);
    // Scrolled to its end, the list shows its last row whole at the bottom.
    probe.runTo(2);
    const auto bottom = probe.uiCentre("FilaSello(Clone)", true);
    ASSERT_TRUE(bottom);
    const std::string lastName = nameOfRowAt(*bottom);
    ASSERT_NE(lastName, "");
    ASSERT_NE(lastName, firstName);
    // In a widened window, more notches towards the person than the list is long; then a click on
    // the bottom row presses the last row, which has come up there.
    const int notches = 120;
    const int status = playInWindow(
        scenario,
        "await 'inspect PanelResultados'; " + kWiden + "xdotool mousemove --window $W " +
            at(inWidened(*first)) + " click --repeat " + std::to_string(notches) +
            " --delay 1 5; awaitLine 'scroll PanelResultados 0'; xdotool mousemove --window $W " +
            at(inWidened(*bottom)) +
            " click 1; "
            "await 'anim PanelSelloIndividual Abierto=true'; " +
            kClose,
        "", kFast);
    EXPECT_EQ(status, 0) << readBytes(dir / "err");
    const std::string trace = readBytes(dir / "trace");
    std::vector<double> moves;
    const std::string move = " scroll PanelResultados ";
    for (auto at = trace.find(move); at != std::string::npos; at = trace.find(move, at + 1))
        moves.push_back(std::stod(trace.substr(at + move.size())));
    ASSERT_GT(moves.size(), 2u) << trace;
    // Down by even steps, each a small part of a long list, to where the last row shows whole; the
    // notches past it move nothing.
    EXPECT_GT(moves[0], 0.95);
    EXPECT_NEAR(moves[0] - moves[1], 1 - moves[0], 1e-4);
    EXPECT_TRUE(std::is_sorted(moves.rbegin(), moves.rend())) << trace;
    EXPECT_EQ(moves.back(), 0.0);
    EXPECT_LT(moves.size(), static_cast<std::size_t>(notches));
    EXPECT_NE(trace.find("text \"Texto Nombre\" \"" + lastName + "\""), std::string::npos) << trace;
}

}  // namespace
