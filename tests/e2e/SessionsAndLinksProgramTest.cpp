#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/app/fake_opener/OpenerStarts.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using e2e::runProgram;

std::string scenario(const char* name) {
    return std::string(TARVENA_SOURCE_DIR) + "/scenarios/" + name;
}
bool has(const std::string& out, const std::string& line) {
    return out.find(line) != std::string::npos;
}

// The rating scenario as its comment says to run it: three times on one fresh data folder. The
// first two sessions get no prompt, the third does (and skips it); a fourth run uses the store
// button, after which the prompt is gone for good.
TEST(SessionsAndLinksProgram, TheRatingScenarioPromptsInTheThirdOfThreeRunsOnOneFolder) {
    TemporaryFolder folder;
    const std::string data = " --data " + (folder.path() / "data").string();
    for (int session = 1; session <= 3; ++session) {
        SCOPED_TRACE("session " + std::to_string(session));
        auto r = runProgram("play " + scenario("rating.scn") + data);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(has(r.out, "setting Sesiones=" + std::to_string(session))) << r.out;
        EXPECT_TRUE(has(r.out, "scene Valoracion index=5"));
        EXPECT_TRUE(has(r.out, "5.033 scene 01_PrincipalRA index=1")) << "the rating screen's skip button";
        EXPECT_EQ(has(r.out, "anim PopUpValoracion Abierto=true"), session == 3);
        EXPECT_EQ(has(r.out, "2.000 anim PopUpValoracion Abierto=false"), session == 3);
        EXPECT_FALSE(has(r.out, "Valorado"));
    }
    std::ofstream(folder.path() / "store.scn")
        << "fps 30\nplatform android\nat 2 click BotonStorePopUp\nuntil 3\n";
    auto store = runProgram("play " + (folder.path() / "store.scn").string() + data);
    ASSERT_EQ(store.status, 0) << store.err;
    EXPECT_TRUE(
        has(store.out, "2.000 url https://play.store.example/apps/details?id=example.tarvena.sellos\n"));
    EXPECT_TRUE(has(store.out, "2.000 setting Valorado=1\n"));
    EXPECT_TRUE(has(store.out, "2.000 anim PopUpValoracion Abierto=false\n"));
    auto after = runProgram("play " + scenario("rating.scn") + data);
    EXPECT_TRUE(has(after.out, "setting Sesiones=5"));
    EXPECT_FALSE(has(after.out, "anim PopUpValoracion Abierto=true"));
}

// Every link of the links scenario is traced; only with --open-links does the opener start, once
// a link, with the address as its one argument.
TEST(SessionsAndLinksProgram, LinksReachTheOpenerOnlyWithOpenLinks) {
    TemporaryFolder folder;
    const auto records = folder.path() / "starts";
    std::filesystem::create_directories(records);
    ::setenv("TARVENA_OPENER_RECORD", records.c_str(), 1);
    const std::vector<std::string> pages{
        "https://www.tarvena.example/es/filatelia", "https://www.tarvena.example/es/",
        "https://www.tarvena.example/es/app-sellos-ra", "https://video.example/watch?v=tarvena-mirtel",
        "https://www.tarvena.example/es/filatelia/sellos/astronauta"};

    auto traced = runProgram("play " + scenario("links.scn") + " --data " + (folder.path() / "a").string() +
                             " --link-opener " + TARVENA_FAKE_OPENER);
    ASSERT_EQ(traced.status, 0) << traced.err;
    for (const auto& page : pages) EXPECT_TRUE(has(traced.out, " url " + page + "\n")) << page;
    EXPECT_TRUE(std::filesystem::is_empty(records)) << "opened without --open-links";

    auto opened = runProgram("play " + scenario("links.scn") + " --data " + (folder.path() / "b").string() +
                             " --open-links --link-opener " + TARVENA_FAKE_OPENER);
    ASSERT_EQ(opened.status, 0) << opened.err;
    std::vector<std::string> arguments;
    // The program does not wait for its openers: give the last ones a moment to write.
    for (int wait = 0; wait < 500 && arguments.size() < pages.size(); ++wait) {
        arguments.clear();
        for (const auto& start : tarvena::testing::openerStarts(records)) {
            ASSERT_EQ(start.argv.size(), 2u) << "the opener and the address, nothing else";
            arguments.push_back(start.argv[1]);
        }
        if (arguments.size() < pages.size()) usleep(10000);
    }
    ::unsetenv("TARVENA_OPENER_RECORD");
    std::sort(arguments.begin(), arguments.end());
    auto expected = pages;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(arguments, expected);
}

// The screenshot scenario leaves one PNG in the application data folder.
TEST(SessionsAndLinksProgram, TheScreenshotScenarioLeavesOnePng) {
    TemporaryFolder folder;
    auto r = runProgram("play " + scenario("screenshot.scn") + " --data " + folder.path().string());
    ASSERT_EQ(r.status, 0) << r.err;
    const auto file = folder.path() / "app" / "CameraScreenshot.png";
    // The trace names the data folder as /data, whichever it is.
    EXPECT_TRUE(has(r.out, "1.000 file /data/app/CameraScreenshot.png\n")) << r.out;
    EXPECT_TRUE(has(r.out, "3.000 file /data/app/CameraScreenshot.png\n"));
    std::ifstream in(file, std::ios::binary);
    std::string head(8, '\0');
    in.read(head.data(), 8);
    EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
}

}  // namespace
