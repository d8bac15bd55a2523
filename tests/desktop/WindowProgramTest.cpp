// The app live in a window, on a virtual display of the test's own: what it shows is what the
// frames of the same run show, a key reaches it, and closing the window ends the run cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "tests/e2e/ProgramRun.h"

namespace {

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

    // Plays `scenario` in a window on a display of its own while `actions` (shell commands, with $W the
    // window) run beside it; the program's exit status.
    int playInWindow(const std::string& scenario, const std::string& actions, const std::string& env = "",
                     const std::string& extra = "") {
        std::ofstream(dir / "run.scn") << scenario;
        std::ofstream(dir / "session.sh")
            << env << " " << TARVENA_PROGRAM << " play " << (dir / "run.scn").string() << " " << extra
            << " --window --size 180x320 --data " << (dir / "data").string() << " >"
            << (dir / "trace").string() << " 2>" << (dir / "err").string() << " &\nP=$!\n"
            << "for i in $(seq 100); do W=$(xdotool search --name 'Tarvena AR stamps' | head -1); "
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
    const int status = playInWindow("scene Contacto\nuntil 4\n", "sleep 2; xdotool key --window $W F12");
    EXPECT_EQ(status, 0) << readBytes(dir / "err");
    std::filesystem::path shot;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "data"))
        if (entry.path().filename().string().rfind("window-", 0) == 0) shot = entry.path();
    ASSERT_FALSE(shot.empty()) << readBytes(dir / "trace");
    // window-F.png is frame F; the frames folder counts from 0.
    const int frame = std::stoi(shot.stem().string().substr(7));
    const auto frames = e2e::runProgram("play " + (dir / "run.scn").string() + " --size 180x320 --frames " +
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
    const int status =
        playInWindow("until 60\n", std::string("sleep 1; ") + TARVENA_CLOSE_WINDOW + " 'Tarvena AR stamps'");
    EXPECT_EQ(status, 0) << readBytes(dir / "err");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_EQ(readBytes(dir / "err"), "");
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "data" / "settings.json"));
}

TEST_F(Window, SpacePausesAndResumesAsTheScenarioCommandsDo) {
    const int status = playInWindow(
        "until 3\n", "sleep 1; xdotool key --window $W space; sleep 0.5; xdotool key --window $W space");
    EXPECT_EQ(status, 0) << readBytes(dir / "err");
    // Coming back from a pause the camera focuses again, as after the scenario's pause and resume.
    const auto focused = [](const std::string& trace) {
        std::size_t n = 0;
        for (auto at = trace.find("focus ARCamera"); at != std::string::npos;
             at = trace.find("focus ARCamera", at + 1))
            ++n;
        return n;
    };
    std::ofstream(dir / "scripted.scn") << "until 3\nat 1 pause\nat 1.5 resume\n";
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
    const int status = playInWindow("until 2\n", "", "SDL_AUDIODRIVER=none-such");
    EXPECT_EQ(status, 0) << readBytes(dir / "err");
    const std::string trace = readBytes(dir / "trace");
    std::size_t lines = 0;
    for (auto at = trace.find("Sound: silent: "); at != std::string::npos; at = trace.find("Sound:", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << trace;
}

}  // namespace
