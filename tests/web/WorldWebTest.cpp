#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/core/World.h"
#include "platform/web/MemoryTransport.h"
#include "platform/web/WorldWeb.h"
#include "tests/support/TemporaryFolder.h"

namespace runtime {
namespace {

TEST(WorldWeb, AReplyLandsInTheFrameThatBeganAfterItArrived) {
    World world;
    EXPECT_THROW(web(world), std::logic_error) << "a world makes no web client itself";
    auto transport = std::make_unique<MemoryTransport>();
    // Set up before the move below, which leaves this pointer null.
    transport->answer("http://a/x", MemoryTransport::ok("hola"));
    installWeb(world, std::make_shared<WebClient>(std::move(transport), nullptr));

    WebRequestPtr early = web(world).get("http://a/x");
    EXPECT_FALSE(early->isDone()) << "answered by the frame, not at once";
    world.frame(0.1);
    EXPECT_TRUE(early->isDone());

    // Asked for once the frame's clock has moved: its reply, however fast, waits for the next frame.
    WebRequestPtr late;
    world.addFrameHook(FramePoint::Physics, [&](World& w) {
        // The null check keeps the first request if the hook runs again next frame; a fresh one
        // would replace it.
        if (!late) late = web(w).get("http://a/x");
    });
    world.frame(0.1);
    // Stops the test if the hook never ran, since the lines below dereference the pointer.
    ASSERT_TRUE(late);
    EXPECT_FALSE(late->isDone());
    world.frame(0.1);
    EXPECT_TRUE(late->isDone());
    EXPECT_EQ(late->text(), "hola");
}

// A file-size limit (ulimit -f) refuses the cache's write with EFBIG, as the program ignores the
// signal that would otherwise kill it: the download still answers, and the log says why it was
// not kept. The limit is set in a child, so nothing else of the test run is held to it.
TEST(WorldWeb, ACacheWriteRefusedByAFileSizeLimitIsLogged) {
    TemporaryFolder folder;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16384, 16384};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        World world;
        std::vector<std::string> errors;
        world.trace().addSink([&](const TraceEvent& e) {
            if (e.kind == "log" && e.subject == "error") errors.push_back(e.detail);
        });
        auto transport = std::make_unique<MemoryTransport>();
        transport->answer("http://a/luna.bundle", MemoryTransport::ok(std::string(65536, 'b')));
        installWeb(world, std::make_shared<WebClient>(
                              std::move(transport), std::make_shared<VersionCache>(folder.path() / "cache")));
        WebRequestPtr request = web(world).getCached("http://a/luna.bundle", 1);
        for (int i = 0; i < 3000 && !request->isDone(); ++i) {
            world.frame(0.01);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        bool good = request->isDone() && request->error().empty() && request->bytes().size() == 65536 &&
                    errors.size() == 1 &&
                    errors[0].find("Download not kept in the cache: cannot write ") != std::string::npos &&
                    errors[0].find("File too large") != std::string::npos;
        if (!good) {
            std::cerr << "done " << request->isDone() << " error '" << request->error() << "' bytes "
                      << request->bytes().size() << "\n";
            for (const auto& e : errors) std::cerr << "log error " << e << "\n";
        }
        std::_Exit(good ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's lines above";
}

}  // namespace
}  // namespace runtime
