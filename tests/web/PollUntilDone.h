#pragma once
#include <chrono>
#include <thread>

#include "platform/web/WebClient.h"

namespace runtime::testing {

// Runs frames until the request is done. The bound only keeps a broken build from hanging ctest.
inline bool pollUntilDone(WebClient& client, const WebRequest& request) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!request.isDone()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        client.poll();
        if (!request.isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace runtime::testing
