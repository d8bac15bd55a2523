#pragma once
#include <memory>

#include "platform/web/WebClient.h"

namespace runtime {

class World;

// Gives the world its web client. As each frame's clock moves the client settles the replies
// that have arrived so far, and just before the frame's tasks resume it answers them: a reply
// that comes while the frame runs waits for the next one, so it lands in the same frame on
// every run.
void installWeb(World& world, std::shared_ptr<WebClient> web);
// The web client the host installed; throws std::logic_error when it installed none.
WebClient& web(World& world);

}  // namespace runtime
