// A disk that fills up under the app (its own cache can do it) must not keep it from starting
// again: a start that meets ENOSPC in any of its file calls still starts, and says why once.
#include <gtest/gtest.h>

#include "cli/AppHost.h"
#include "cli/Play.h"
#include "tests/faults/FileFaults.h"
#include "tests/support/TemporaryFolder.h"

namespace tarvena::testing {
namespace {

using Kind = FileFaults::Kind;

TEST(FullDiskStart, AStartThatMeetsAFullDiskStillStarts) {
    TemporaryFolder folder;
    auto install = InstallPaths::detect();
    std::vector<std::string> errors;
    AppOptions o;
    o.data = folder.path() / "data";
    o.scenes = install.scenes;
    o.streamingAssets = install.streamingAssets;
    o.content = install.content;
    o.startServer = false;
    o.traceSink = [&](const runtime::TraceEvent& e) {
        if (e.kind == "log" && e.subject == "error") errors.push_back(e.detail);
    };
    // The first run leaves what a run leaves: settings, the cache's folder, the lock file.
    ASSERT_TRUE(AppHost::start(o));
    FileFaults::arm(Kind::None, 0);
    ASSERT_TRUE(AppHost::start(o));
    const std::size_t calls = FileFaults::disarm().calls;
    ASSERT_GT(calls, 0u);

    std::size_t full = 0;
    for (std::size_t at = 1; at <= calls; ++at) {
        errors.clear();
        FileFaults::arm(Kind::NoSpace, at);
        auto started = AppHost::start(o);
        bool injected = false;
        FileFaults::disarm(&injected);
        // Opening the lock file the first run left allocates nothing: a disk that is really full
        // never refuses it, though the injected fault does.
        if (!started && started.error().message.starts_with("cannot lock data folder")) continue;
        EXPECT_TRUE(started) << "ENOSPC at file call " << at << ": " << started.error().message;
        if (!started || !injected) continue;
        for (const auto& e : errors) full += e.find("Data folder full (cannot write ") != std::string::npos;
    }
    EXPECT_GT(full, 0u) << "a full disk met by the data folder's write test is said in the log";
}

}  // namespace
}  // namespace tarvena::testing
