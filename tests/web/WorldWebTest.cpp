/*
 * Steps a World by hand against a canned in-memory reply to check in which frame a web request
 * becomes done.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/core/World.h"
#include "platform/web/MemoryTransport.h"
#include "platform/web/WorldWeb.h"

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

}  // namespace
}  // namespace runtime
