/*
 * Has the program write a timeline page for the tour scenario, loads that page in headless
 * Chromium and checks the result against the JSON trace of the same run. The lanes found in the
 * dumped DOM must equal the set of kind and subject pairs built from the trace, and the play spans
 * must be as many as the traced plays and resumes. A second browser run takes a screenshot. Where
 * Chromium is absent or cannot run, the test is skipped instead of failed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/TemporaryFolder.h"

namespace {

struct Output {
    // Stays -1 when the command could not be started.
    int status = -1;
    std::string out;
};

Output run(const std::string& command) {
    Output r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 65536> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), p)) > 0) r.out.append(buffer.data(), n);
    // The output is read to its end first, so the command cannot block on a full pipe while pclose
    // waits for it.
    const int raw = pclose(p);
    // A command ended by a signal has no exit status and is reported as -1.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// Asks the shell for the two names in turn and returns the first path found, cut at the line
// break, or an empty string when neither is installed.
std::string chromium() {
    for (const char* name : {"chromium", "chromium-browser"}) {
        auto found = run(std::string("command -v ") + name + " 2>/dev/null");
        if (found.status == 0 && !found.out.empty()) return found.out.substr(0, found.out.find('\n'));
    }
    return {};
}

// The ampersand comes last: the text &amp;lt; stands for a literal &lt; and would turn into < if
// &amp; were replaced first. The search resumes one character past each replacement, so its result
// is not unescaped again.
std::string unescape(std::string s) {
    for (auto [from, to] :
         {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}})
        for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
            s.replace(at, std::strlen(from), to);
    return s;
}

// The tour's page in a real browser: the DOM after its script ran, and a picture of it.
class TimelineInBrowser : public ::testing::Test {
protected:
    TemporaryFolder folder;
    // Has to be declared after folder, because members are initialised in order and this one
    // refers to it.
    const std::filesystem::path& dir = folder.path();
};

TEST_F(TimelineInBrowser, TheToursPageHasALanePerTracedSubjectAndASpanPerPlay) {
    const std::string browser = chromium();
    if (browser.empty())
        GTEST_SKIP() << "headless Chromium is not installed (scripts/install-deps.sh test installs it)";
    const auto page = dir / "tour.html";
    auto tour = run(std::string(TARVENA_PROGRAM) + " play " + TARVENA_SOURCE_DIR +
                    "/scenarios/tour.scn --json --data " + (dir / "data").string() + " --timeline " +
                    page.string() + " 2>/dev/null");
    ASSERT_EQ(tour.status, 0);

    // Root may only run Chromium without its sandbox; nobody else needs to.
    const std::string flags = std::string(" --headless --disable-gpu --no-first-run --user-data-dir=") +
                              (dir / "profile").string() + (geteuid() == 0 ? " --no-sandbox" : "");
    auto dom = run(browser + flags + " --dump-dom file://" + page.string() + " 2>/dev/null");
    if (dom.status != 0 || dom.out.find("<svg") == std::string::npos)
        GTEST_SKIP() << "Chromium cannot run here (exit status " << dom.status << ")";
    EXPECT_NE(dom.out.find("data-ready=\"1\""), std::string::npos) << "the page's script did not run";

    // Each lane's element: <g class="lane" data-kind="K" data-subject="S" ...>.
    std::set<std::pair<std::string, std::string>> drawn;
    // Reads the next attribute of that name from position at onwards and leaves at on its closing
    // quote. Attributes must therefore be asked for in the order they have in the element.
    auto attribute = [&](std::size_t& at, const std::string& name) {
        const std::string start = name + "=\"";
        at = dom.out.find(start, at) + start.size();
        const std::size_t end = dom.out.find('"', at);
        std::string value = unescape(dom.out.substr(at, end - at));
        at = end;
        return value;
    };
    for (std::size_t at = dom.out.find("<g class=\"lane\""); at != std::string::npos;
         at = dom.out.find("<g class=\"lane\"", at)) {
        // The kind is read in a statement of its own because the order in which function arguments
        // are evaluated is not fixed, and both reads move the same position.
        std::string kind = attribute(at, "data-kind");
        drawn.emplace(std::move(kind), attribute(at, "data-subject"));
    }

    std::set<std::pair<std::string, std::string>> traced;
    std::size_t plays = 0;
    std::istringstream lines(tour.out);
    for (std::string line; std::getline(lines, line);) {
        auto e = nlohmann::json::parse(line);
        // An event without a subject is filed under its kind, so its pair has the same word twice.
        const std::string kind = e["kind"],
                          subject = e["subject"].is_null() ? kind : e["subject"].get<std::string>();
        if (kind == "scene") continue;  // scenes are the bands behind the lanes
        // Web events are told apart by address, so two pages give two lanes.
        if (kind == "web") {
            traced.emplace(kind, e["url"].get<std::string>());
        } else {
            // A clone's creation and destruction belong to one lane, so a destroy event adds no
            // pair of its own.
            traced.emplace(kind == "destroy" ? "create" : kind, subject);
        }
        // A resume starts a new span just as a play does, so a sound played, paused and resumed
        // counts as 2.
        if (e.contains("action") && (e["action"] == "play" || e["action"] == "resume")) ++plays;
    }
    EXPECT_EQ(drawn, traced);
    // Keeps the span comparison below from passing on a trace with hardly any plays.
    EXPECT_GT(plays, 5u);
    std::size_t spans = 0;
    for (std::size_t at = dom.out.find("class=\"span play\""); at != std::string::npos;
         at = dom.out.find("class=\"span play\"", at + 1))
        ++spans;
    EXPECT_EQ(spans, plays);
    // Repeated clones share one lane that says how many were made.
    bool folded = false;
    // One folded lane among the four is enough.
    for (const char* clone :
         {"Sello01(Clone) x ", "Sello02(Clone) x ", "Sello03(Clone) x ", "Sello04(Clone) x "})
        folded = folded || dom.out.find(clone) != std::string::npos;
    EXPECT_TRUE(folded) << "no folded clone lane";

    const auto shot = dir / "tour.png";
    auto picture = run(browser + flags + " --window-size=1600,1200 --screenshot=" + shot.string() +
                       " file://" + page.string() + " 2>/dev/null");
    ASSERT_EQ(picture.status, 0);
    ASSERT_TRUE(std::filesystem::exists(shot));
    std::ifstream png(shot, std::ios::binary);
    // The first eight bytes of a PNG file are its fixed signature.
    std::string magic(8, '\0');
    png.read(magic.data(), 8);
    EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n");
    EXPECT_GT(std::filesystem::file_size(shot), 20'000u) << "a blank picture";
}

}  // namespace
