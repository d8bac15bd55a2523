/*
 * Checks what happens between a tap on a link and the program that opens the address. Each test
 * puts an address into the LinkWeb component and taps it, then reads the outcome from the records
 * the fake opener left on disk, from the world's "url" trace events, or from both. starts() waits
 * for the launched openers before it reads, so a count taken after a tap is complete. Two tests
 * swap the device's launcher, for none at all and for one whose program does not exist.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppClasses.h"
#include "app/LinkWeb.h"
#include "platform/core/BrowserLauncher.h"
#include "platform/core/Collider.h"
#include "platform/core/World.h"
#include "platform/settings/SettingsStore.h"
#include "platform/web/BrowserAddress.h"
#include "tests/app/fake_opener/OpenerStarts.h"
#include "tests/support/TemporaryFolder.h"

using namespace tarvena;
using tarvena::testing::OpenerStart;
using tarvena::testing::openerStarts;

namespace {

// A world with one tapped link object, links really opened through the fake opener, which
// records every start into a folder of its own.
class BrowserLinks : public ::testing::Test {
protected:
    // Declared first because `records` is built from its path, and because members are destroyed
    // in reverse order: the folder outlives the world, whose settings file lies in it.
    TemporaryFolder folder;
    std::filesystem::path records = folder.path() / "starts";
    runtime::World world;
    runtime::BrowserLauncher launcher{TARVENA_FAKE_OPENER};
    LinkWeb* link = nullptr;
    std::vector<runtime::TraceEvent> events;

    // The record folder and the environment variable naming it are in place before a test can tap,
    // since a started opener has to find them.
    void SetUp() override {
        std::filesystem::create_directories(records);
        ::setenv("TARVENA_OPENER_RECORD", records.c_str(), 1);
        registerAppClasses(world.classes());
        world.provide(std::make_shared<runtime::SettingsStore>(folder.path() / "settings.json"));
        world.trace().addSink([this](const runtime::TraceEvent& e) { events.push_back(e); });
        world.device().addressCheck = runtime::checkBrowserAddress;
        world.device().launcher = launcher;
        auto* o = world.createObject("EnlaceSellos");
        o->addComponent<runtime::Collider>();
        link = o->addComponent<LinkWeb>();
        world.frame(1.0 / 60);
    }
    void TearDown() override { ::unsetenv("TARVENA_OPENER_RECORD"); }

    // Every start of the opener so far, once each has ended.
    std::vector<OpenerStart> starts() {
        // Without the wait, an opener still running might not have written its record yet, and the
        // count would depend on timing.
        launcher.waitAll();
        return openerStarts(records);
    }
    // Counts the "url" events whose detail contains the given part. Every string contains the
    // empty one, so traced("") counts them all.
    std::size_t traced(const std::string& detailPart) const {
        std::size_t n = 0;
        for (auto& e : events)
            if (e.kind == "url" && e.detail.find(detailPart) != std::string::npos) ++n;
        return n;
    }
};

// One row of the table: a label for failure messages, the address, and whether it should reach the
// opener or be refused.
struct Address {
    const char* what;
    std::string url;
    bool opens;
};

// The path the shell commands in the table would create. It lies in the test's own folder, so it
// exists only if one of them was run.
std::string marker(const TemporaryFolder& folder) {
    return (folder.path() / "shell-ran").string();
}

TEST_F(BrowserLinks, HostileAddressesAreRefusedOrReachTheOpenerUnchangedAsItsOneArgument) {
    const std::string site = "https://www.tarvena.example/";
    // A shell expands ${IFS} to white space, so the command needs no literal space. With one, the
    // address would be refused for the space and the row would not test the quoting.
    const std::string touch = "touch${IFS}" + marker(folder);
    // The length rows sit on both sides of the limit: `site` has 28 characters, so
    // kMaxBrowserAddress - 28 letters reach it exactly and one more passes it. The NUL row gives
    // its length, 3, because a string built from the bare literal would end at the NUL.
    const std::vector<Address> table{
        {"a plain page", site + "es/filatelia", true},
        {"double quotes", site + "\"a\"b", true},
        {"single quotes", site + "'a'b", true},
        {"command substitution", site + "$(" + touch + ")", true},
        {"backticks", site + "`" + touch + "`", true},
        {"a command after ;", site + "a;" + touch, true},
        {"a command after &", site + "a&" + touch + "&&" + touch, true},
        {"a pipe", site + "a|" + touch, true},
        {"a redirection", site + "a>" + marker(folder), true},
        {"mixed-case scheme", "HtTpS://www.tarvena.example/Mixed", true},
        {"userinfo", "http://user:pw@www.tarvena.example/", true},
        {"exactly the longest address", site + std::string(runtime::kMaxBrowserAddress - site.size(), 'a'),
         true},
        {"a new line", site + "a\n" + touch, false},
        {"a carriage return", site + "a\r", false},
        {"a tab", site + "a\tb", false},
        {"a space", site + "a b", false},
        {"a NUL byte", site + std::string("a\0b", 3), false},
        {"an escape sequence", site + "\x1b[2J", false},
        {"file:", "file:///etc/passwd", false},
        {"javascript:", "javascript:alert(1)", false},
        {"mixed-case javascript:", "JaVaScRiPt:alert(1)", false},
        {"data:", "data:text/html,<script>alert(1)</script>", false},
        {"mailto:", "mailto:sellos@tarvena.example", false},
        {"ftp:", "ftp://www.tarvena.example/", false},
        {"no scheme", "www.tarvena.example/es/", false},
        {"no host", "https://", false},
        {"a leading -", "-https://www.tarvena.example/", false},
        {"an option", "--help", false},
        {"a leading space", " " + site, false},
        {"one byte too long", site + std::string(runtime::kMaxBrowserAddress - site.size() + 1, 'a'), false},
        {"far too long", site + std::string(1 << 20, 'a'), false},
        {"not UTF-8", site + "\xff\xfe", false},
        {"UTF-8 not percent-encoded", site + "caf\xc3\xa9", false},
        {"empty", "", false},
    };
    for (const auto& a : table) {
        SCOPED_TRACE(a.what);
        // Records and events pile up over the whole table, so each row compares with the counts
        // taken just before its own tap.
        const auto before = starts().size();
        const auto refusedBefore = traced("refused");
        link->link = a.url;
        link->OnTap();
        auto after = starts();
        if (a.opens) {
            ASSERT_EQ(after.size(), before + 1);
            // The record is searched for by address, not taken from the end, so the order of the
            // records does not matter. Two arguments, the program and the whole address, show that
            // nothing was split off or added.
            const OpenerStart* s = nullptr;
            for (auto& candidate : after)
                if (candidate.argv.size() == 2 && candidate.argv[1] == a.url) s = &candidate;
            ASSERT_NE(s, nullptr) << "the opener did not get the address unchanged as its one argument";
            EXPECT_EQ(s->argv[0], TARVENA_FAKE_OPENER);
            // A shell or helper in between would be the opener's parent and show its own process
            // id here.
            EXPECT_EQ(s->parent, std::to_string(::getpid())) << "started by something in between";
            EXPECT_EQ(traced("refused"), refusedBefore);
        } else {
            EXPECT_EQ(after.size(), before) << "a refused address reached the opener";
            EXPECT_EQ(traced("refused"), refusedBefore + 1) << "a refusal is traced";
        }
        // Checked for refused rows too, as a command could run without the opener ever being
        // started.
        EXPECT_FALSE(std::filesystem::exists(marker(folder))) << "a shell read the address";
    }
    // The trace shows addresses without their control bytes, and refused ones briefly.
    for (auto& e : events) {
        for (unsigned char c : e.subject) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << e.subject;
        // An opened address is traced with an empty detail and may have the full permitted length;
        // an event with a detail, such as a refusal, must keep its subject within 400 bytes.
        EXPECT_LE(e.subject.size(), e.detail.empty() ? runtime::kMaxBrowserAddress : 400u);
    }
}

// With no launcher set, a tap still leaves its trace event, with the address as subject and an
// empty detail, but no process is started.
TEST_F(BrowserLinks, EveryOpeningIsTracedAndWithoutALauncherNothingStarts) {
    world.device().launcher = nullptr;
    link->link = "https://www.tarvena.example/es/";
    link->OnTap();
    link->OnTap();
    EXPECT_EQ(traced(""), 2u);
    EXPECT_EQ(events.back().subject, "https://www.tarvena.example/es/");
    EXPECT_EQ(events.back().detail, "");
    EXPECT_TRUE(starts().empty());
}

TEST_F(BrowserLinks, TheOpenerIsGivenNoDescriptorOfTheApp) {
    // The app's own files and connections (a download's socket, the data folder's lock) stay its
    // own, close-on-exec or not.
    const int kept = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(kept, 0);
    // dup2 leaves close-on-exec off on the new descriptor, so 42 would pass into a started program
    // unless the launcher closes it. The number also leaves a gap after the low descriptors, so
    // closing just the first few would not be enough.
    ASSERT_EQ(::dup2(kept, 42), 42);
    link->link = "https://www.tarvena.example/es/";
    link->OnTap();
    // Both descriptors must stay open until the opener has been started and has ended; they are
    // closed before the assertion below, which leaves the test when it fails.
    const auto started = starts();
    ::close(42);
    ::close(kept);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].inherited, "") << "descriptors past standard error reached the opener";
}

TEST_F(BrowserLinks, AnOpenerThatCannotStartIsTracedAndNothingElseChanges) {
    // The path lies in the test's fresh folder, where nothing creates a file of that name, so the
    // start has to fail.
    world.device().launcher = runtime::BrowserLauncher((folder.path() / "no-such-opener").string());
    link->link = "https://www.tarvena.example/es/";
    // Called directly first, to see the false result, and then through a tap. Each attempt adds
    // one failure event, and the frame after the tap shows that the world still runs.
    EXPECT_FALSE(world.device().openUrl(link->link));
    EXPECT_EQ(traced("failed reason=\"cannot start"), 1u);
    link->OnTap();
    world.frame(1.0 / 60);
    EXPECT_EQ(traced("failed reason=\"cannot start"), 2u);
}

}  // namespace
