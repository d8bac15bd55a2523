/*
 * Plays three scenarios in the real program, each once with a server's content and once with
 * --offline, and checks that their stamps behave alike. The six runs start together, and their
 * futures are collected in the order they were stored: by scenario, then by flags. Each trace is
 * searched for timed events and cut down to the lines about the scenario's own subjects, and the
 * two remainders must be equal.
 */
#include <gtest/gtest.h>

#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/ProgramRun.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using e2e::runProgram;

// The lines of a trace that speak of one of these subjects.
std::vector<std::string> linesAbout(const std::string& out, const std::vector<std::string>& subjects) {
    std::vector<std::string> kept;
    std::istringstream in(out);
    // A subject needs a space before it and a space or the line's end after it. PantallaMirtel is
    // found in "20.000 video PantallaMirtel play", but not inside a longer name.
    for (std::string line; std::getline(in, line);)
        for (const auto& s : subjects)
            if (line.find(" " + s + " ") != std::string::npos || line.ends_with(" " + s)) {
                kept.push_back(line);
                // Without this a line that names two of the subjects would be kept twice.
                break;
            }
    return kept;
}

// The cartoonist, Christmas and two-part scenarios as a user plays them, in both builds of the
// main AR scene: the same moments, to the frame, whichever build carries the other stamps.
TEST(StampScenariosProgram, TheCartoonistChristmasAndTwoPartStampsPlayTheSameInBothBuilds) {
    struct Case {
        const char* scenario;
        std::vector<std::string> subjects;
        std::vector<std::string> seen;
    };
    const std::vector<Case> cases = {
        {"cartoonist.scn",
         {"Mirtel(Clone)", "PantallaMirtel", "AudioMirtelENG", "AudioMirtelESP", "ScrollMirtel"},
         {"1.000 audio AudioMirtelENG play audio/mirtel_en", "2.500 scroll ScrollMirtel 0.182241",
          "5.000 destroy Mirtel(Clone)", "7.000 audio AudioMirtelENG resume audio/mirtel_en",
          "11.500 anim PantallaMirtel Mostrada=true", "20.000 video PantallaMirtel play video/mirtel",
          "42.000 video PantallaMirtel resume video/mirtel", "75.500 anim PantallaMirtel Mostrada=false",
          "75.500 audio AudioMirtelENG play audio/mirtel_en"}},
        {"christmas.scn",
         {"AudioNavidad", "Navidad(Clone)"},
         {"1.000 audio AudioNavidad oneshot audio/navidad", "1.000 active Navidad(Clone) true",
          "1.033 audio Navidad(Clone) play \"Jingle Bells Classical Piano\"",
          "4.000 audio AudioNavidad oneshot audio/navidad", "8.000 audio AudioNavidad stop"}},
        {"twopart.scn",
         {"ModeloCaldereta", "PantallaCaldereta", "AudioCaldereta", "TornadoCaldereta"},
         {"1.000 audio AudioCaldereta play audio/caldereta", "10.000 particles TornadoCaldereta play",
          "18.000 audio AudioCaldereta resume audio/caldereta", "26.000 anim ModeloCaldereta 2Part=true",
          "33.000 video PantallaCaldereta play video/caldereta", "45.000 video PantallaCaldereta pause",
          "47.000 video PantallaCaldereta resume video/caldereta", "130.000 anim ModeloCaldereta 2Part=false",
          "132.000 audio AudioCaldereta play audio/caldereta"}},
    };
    TemporaryFolder folder;
    // The six runs are apart from each other (each its own data folder and server), so they run at once.
    const std::vector<std::string> flagsOfBuilds{"", " --offline"};
    // Declared after folder and so destroyed before it. The destructor of a future from std::async
    // waits for its run, so when an ASSERT leaves early the remaining programs end before their
    // folders are removed.
    std::vector<std::future<e2e::Run>> runs;
    // runs.size() is read before the new future is added, so the data folders are named 0 to 5.
    for (const Case& c : cases)
        for (const auto& flags : flagsOfBuilds)
            runs.push_back(std::async(std::launch::async, runProgram,
                                      "play " + std::string(TARVENA_SOURCE_DIR) + "/scenarios/" + c.scenario +
                                          flags + " --data " +
                                          (folder.path() / std::to_string(runs.size())).string(),
                                      std::string()));
    auto run = runs.begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        std::vector<std::vector<std::string>> builds;
        for (const auto& flags : flagsOfBuilds) {
            SCOPED_TRACE(flags);
            auto r = (run++)->get();
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out.find("log error"), std::string::npos) << r.out;
            for (const auto& line : c.seen)
                EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
            builds.push_back(linesAbout(r.out, c.subjects));
        }
        // The kept lines include their times, so the builds must agree in order and to the
        // millisecond. A failed run has already left through the ASSERT above, so both entries
        // exist here.
        EXPECT_EQ(builds[0], builds[1]);
    }
}

}  // namespace
