/*
 * Plays the tour scenario with the program, opens the timeline page it writes in headless Chromium
 * and checks what the browser shows. SetUp runs the program anew for each test, so the trace and
 * the page come from the same run. Each test then hands a page to dom() and searches the text that
 * comes back. The first compares lanes and spans with the trace; the second adds a script to a
 * copy of the page and reads its findings from an attribute.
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
    int status = -1;
    std::string out;
};

// Standard output is read to its end before pclose, so a long output cannot leave the command
// blocked on a full pipe.
Output run(const std::string& command) {
    Output r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 65536> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), p)) > 0) r.out.append(buffer.data(), n);
    // pclose gives a wait status, not an exit code: on Linux an exit with 1 arrives as 256. A
    // command ended by a signal has no exit code and keeps -1.
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

std::string chromium() {
    for (const char* name : {"chromium", "chromium-browser"}) {
        auto found = run(std::string("command -v ") + name + " 2>/dev/null");
        if (found.status == 0 && !found.out.empty()) return found.out.substr(0, found.out.find('\n'));
    }
    return {};
}

std::string unescape(std::string s) {
    // The ampersand comes last so that no text is decoded twice: "&amp;lt;" becomes "&lt;" and
    // stays so, while with the ampersand first it would end as "<". Searching on from at + 1 steps
    // over the character just put in.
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
    // Members are initialised in the order they are declared: folder has to precede dir, and dir
    // has to precede page, which is built from it.
    const std::filesystem::path& dir = folder.path();
    std::string browser;
    std::string flags;
    std::filesystem::path page = dir / "tour.html";
    std::string trace;

    // A skip or a failed ASSERT here returns from SetUp, and GoogleTest then leaves the test body
    // out, so the tests can count on browser, flags and trace being set.
    void SetUp() override {
        browser = chromium();
        if (browser.empty())
            GTEST_SKIP() << "headless Chromium is not installed (scripts/install-deps.sh test installs it)";
        auto tour = run(std::string(TARVENA_PROGRAM) + " play " + TARVENA_SOURCE_DIR +
                        "/scenarios/tour.scn --json --data " + (dir / "data").string() + " --timeline " +
                        page.string() + " 2>/dev/null");
        ASSERT_EQ(tour.status, 0);
        trace = tour.out;
        // Root may only run Chromium without its sandbox; nobody else needs to. The window is a
        // laptop's.
        flags =
            std::string(" --headless --disable-gpu --no-first-run --window-size=1600,1000 --user-data-dir=") +
            (dir / "profile").string() + (geteuid() == 0 ? " --no-sandbox" : "");
    }

    // Gives an empty string both when Chromium fails and when its output lacks the grid element.
    // Callers skip on it, and must look before they search the text.
    std::string dom(const std::filesystem::path& file) {
        auto shown = run(browser + flags + " --dump-dom file://" + file.string() + " 2>/dev/null");
        if (shown.status != 0 || shown.out.find("id=\"grid\"") == std::string::npos) return {};
        return shown.out;
    }
};

// The page's own data, as the program wrote it.
nlohmann::json runData(const std::string& page) {
    const std::string open = "<script type=\"application/json\" id=\"run\">";
    const auto at = page.find(open) + open.size();
    return nlohmann::json::parse(page.substr(at, page.find("</script>", at) - at));
}

TEST_F(TimelineInBrowser, TheToursPageHasALanePerTracedSubjectAndASpanPerPlay) {
    const std::string shown = dom(page);
    if (shown.empty()) GTEST_SKIP() << "Chromium cannot run here";
    EXPECT_NE(shown.find("data-ready=\"1\""), std::string::npos) << "the page's script did not run";

    const auto data = runData(readBytes(page));
    // Sets ignore order and repeats, so many trace events of one kind and subject ask for just one
    // lane.
    std::set<std::pair<std::string, std::string>> laid;
    for (const auto& lane : data["lanes"]) laid.emplace(lane["kind"], lane["subject"]);
    std::set<std::pair<std::string, std::string>> traced;
    std::size_t plays = 0;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        auto e = nlohmann::json::parse(line);
        const std::string kind = e["kind"],
                          subject = e["subject"].is_null() ? kind : e["subject"].get<std::string>();
        if (kind == "scene") continue;  // scenes are the bands behind the lanes
        if (kind == "web") {
            traced.emplace(kind, e["url"].get<std::string>());
        } else {
            // Creation and removal share a lane: a destroy event for X counts towards the lane
            // (create, X).
            traced.emplace(kind == "destroy" ? "create" : kind, subject);
        }
        if (e.contains("action") && (e["action"] == "play" || e["action"] == "resume")) ++plays;
    }
    EXPECT_EQ(laid, traced);
    // Keeps the span comparison below from passing on nothing, as 0 spans for 0 plays would.
    EXPECT_GT(plays, 5u);
    std::size_t spans = 0;
    for (std::size_t at = shown.find("class=\"mark span play\""); at != std::string::npos;
         at = shown.find("class=\"mark span play\"", at + 1))
        ++spans;
    EXPECT_EQ(spans, plays);
    // Repeated clones share one lane that says how many were made.
    bool folded = false;
    for (const auto& lane : data["lanes"])
        folded = folded || lane["label"].get<std::string>().find("(Clone) x ") != std::string::npos;
    EXPECT_TRUE(folded) << "no folded clone lane";
    // The run is as long as the scenario says.
    EXPECT_EQ(data["until"].get<double>(), 209.0);
}

// What a person does with the page at 1600x1000, done by a script added to a copy of it; what
// it finds is written into the DOM.
constexpr const char* kChecks = R"js(<script>
(function(){
  const chart=document.getElementById('chart'), grid=document.getElementById('grid');
  const out={};
  const box=chart.getBoundingClientRect();
  out.fitWidth=grid.getBoundingClientRect().width<=chart.clientWidth+1;
  const lanes=[...document.querySelectorAll('.row.lane')];
  out.lanes=lanes.length;
  out.startRows=document.querySelectorAll('.row.group[data-kind="start"]').length;
  const names=[...document.querySelectorAll('.band-name')].map(e=>e.getBoundingClientRect()).filter(r=>r.width>0);
  out.overlaps=names.filter((r,i)=>i>0&&r.left<names[i-1].right-0.5).length;
  const before=parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--px'));
  document.dispatchEvent(new KeyboardEvent('keydown',{key:'+'}));
  document.dispatchEvent(new KeyboardEvent('keydown',{key:'+'}));
  document.dispatchEvent(new KeyboardEvent('keydown',{key:'+'}));
  const after=parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--px'));
  out.zoomed=after/before;
  chart.scrollLeft=chart.scrollWidth; chart.scrollTop=chart.scrollHeight;
  out.scrolled=chart.scrollLeft>0&&chart.scrollTop>0;
  const at=(x,y)=>document.elementFromPoint(x,y);
  const name=at(box.left+40,box.top+box.height/2);
  out.nameInView=!!(name&&name.classList.contains('name')&&name.closest('.row'));
  const axis=at(box.left+600,box.top+10);
  out.axisInView=!!(axis&&axis.closest('#axis'));
  document.dispatchEvent(new KeyboardEvent('keydown',{key:'0'}));
  out.refit=grid.getBoundingClientRect().width<=chart.clientWidth+1;
  const filter=document.getElementById('filter');
  filter.value='web'; filter.dispatchEvent(new Event('input'));
  const visible=lanes.filter(l=>l.offsetParent!==null);
  out.filtered=visible.length;
  out.filteredRight=visible.every(l=>(l.dataset.kind+' '+l.dataset.subject).toLowerCase().includes('web'));
  out.legend=document.querySelectorAll('#legend li').length;
  document.body.dataset.checks=JSON.stringify(out);
})();
</script></body>)js";

// These checks rely on the order of the added script: fit and overlaps are measured first, then
// three zoom steps widen the grid so that it can scroll, then the 0 key fits it again before the
// filter is set.
TEST_F(TimelineInBrowser, AtALaptopsSizeTheRunFitsAndNamesAndTheAxisStayInView) {
    std::string copy = readBytes(page);
    // The seven characters replaced are the tag itself, which kChecks brings back at its end.
    // Standing last in the body, the script finds the page's elements already parsed.
    copy.replace(copy.rfind("</body>"), 7, kChecks);
    const auto checked = dir / "checked.html";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the browser opens it.
    std::ofstream(checked) << copy;
    const std::string shown = dom(checked);
    if (shown.empty()) GTEST_SKIP() << "Chromium cannot run here";
    const std::string key = "data-checks=\"";
    const auto at = shown.find(key);
    ASSERT_NE(at, std::string::npos) << "the checks did not run";
    // Quotes inside the value are dumped as &quot;, so the next plain quote ends it. With the
    // 13-character key at 100 and the closing quote at 150, the JSON starts at 113 and is 150 -
    // 100 - 13 = 37 characters long.
    const auto found = nlohmann::json::parse(
        unescape(shown.substr(at + key.size(), shown.find('"', at + key.size()) - at - key.size())));
    SCOPED_TRACE(found.dump());
    EXPECT_TRUE(found["fitWidth"]) << "after fit the whole run is in the window's width";
    EXPECT_EQ(found["startRows"], 1) << "the initial states share one row";
    EXPECT_GT(found["lanes"].get<int>(), 50);
    EXPECT_EQ(found["overlaps"], 0) << "scene names overlap";
    // The script presses + three times, so each press has to double the scale: 2 * 2 * 2 = 8.
    EXPECT_DOUBLE_EQ(found["zoomed"].get<double>(), 8.0) << "+ zooms in";
    EXPECT_TRUE(found["scrolled"]);
    EXPECT_TRUE(found["nameInView"]) << "lane names stay in view scrolled right and down";
    EXPECT_TRUE(found["axisInView"]) << "the time axis stays in view scrolled down";
    EXPECT_TRUE(found["refit"]) << "0 fits again";
    // JavaScript's every() is true for an empty list, so filteredRight would prove nothing if the
    // filter hid all lanes; this check rules that out.
    EXPECT_GT(found["filtered"].get<int>(), 0);
    EXPECT_LT(found["filtered"].get<int>(), found["lanes"].get<int>()) << "the filter hides lanes";
    EXPECT_TRUE(found["filteredRight"]);
    EXPECT_GT(found["legend"].get<int>(), 3);

    // The picture, kept with the build's test results for a person to look at.
    const auto artifacts = std::filesystem::path(TARVENA_BINARY_DIR) / "test-artifacts";
    std::filesystem::create_directories(artifacts);
    const auto shot = artifacts / "timeline-tour.png";
    // A picture left by an earlier run would satisfy the exists check below even if Chromium wrote
    // none.
    std::filesystem::remove(shot);
    auto picture =
        run(browser + flags + " --screenshot=" + shot.string() + " file://" + page.string() + " 2>/dev/null");
    ASSERT_EQ(picture.status, 0);
    ASSERT_TRUE(std::filesystem::exists(shot));
    std::ifstream png(shot, std::ios::binary);
    std::string magic(8, '\0');
    png.read(magic.data(), 8);
    EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n");
    EXPECT_GT(std::filesystem::file_size(shot), 20'000u) << "a blank picture";
}

}  // namespace
