/*
 * Registers the web client as a service of the world and splits its polling over two frame hooks.
 */
#include "platform/web/WorldWeb.h"

#include <stdexcept>

#include "platform/core/World.h"

namespace runtime {

void installWeb(World& world, std::shared_ptr<WebClient> web) {
    // The observer keeps a reference to the world, so the world must outlive any answering by this
    // client.
    web->setCacheProblemObserver([&world](std::string_view reason) {
        world.log().error("Download not kept in the cache: " + std::string(reason));
    });
    world.provide(web);
    world.addFrameHook(FramePoint::TimeAdvanced, [web](World&) { web->settle(); });
    world.addFrameHook(FramePoint::TasksDue, [web](World&) { web->answerSettled(); });
}

WebClient& web(World& world) {
    auto* client = world.service<WebClient>();
    if (!client) throw std::logic_error("this world was given no web client");
    return *client;
}

}  // namespace runtime
