// What requests share: the turns of one host, taken in the order asked, and one budget for the
// bytes of every body under way.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/web/CurlTransport.h"
#include "platform/web/WebClient.h"
#include "tests/web/LoopbackServer.h"
#include "tests/web/PollUntilDone.h"

namespace runtime {
namespace {

using testing::LoopbackServer;
using testing::pollUntilDone;

// The handlers run on the server's threads while the test reads the same counters, so mutex guards
// order, underWay, deepest and holdLastParts.
class TransfersShared : public ::testing::Test {
protected:
    TransfersShared() {
        loopback.server.Get("/slow", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // Held for the bookkeeping alone. Kept through the sleep, it would let one handler
                // in at a time and deepest could not pass 1.
                std::lock_guard lock(mutex);
                order.push_back(req.get_param_value("n"));
                // The request counts itself before the comparison: with two already under way, the
                // third raises underWay to 3 and deepest to 3.
                deepest = std::max(deepest, ++underWay);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            {
                std::lock_guard lock(mutex);
                // Lowered before the response goes out, so the request that takes over this turn
                // cannot find the old one still counted. Otherwise deepest could read 2 with one
                // transfer per host.
                --underWay;
            }
            res.set_content("ok", "text/plain");
        });
        // 4000 bytes at once, the last 1000 once the test lets them go: bodies under way together.
        loopback.server.Get("/two-parts", [this](const httplib::Request&, httplib::Response& res) {
            // A chunked body announces no length, so the client learns its size from the bytes as
            // they arrive.
            res.set_chunked_content_provider("application/octet-stream", [this](std::size_t,
                                                                                httplib::DataSink& sink) {
                const std::string first(4000, 'a'), last(1000, 'b');
                sink.write(first.data(), first.size());
                {
                    // Waiting releases the mutex, so two handlers can wait here together and
                    // letLastPartsGo() can still lock it. With holdLastParts false the wait
                    // returns at once.
                    std::unique_lock lock(mutex);
                    // The bound only keeps a broken build from hanging.
                    lastPartsFree.wait_for(lock, std::chrono::seconds(30), [this] { return !holdLastParts; });
                }
                sink.write(last.data(), last.size());
                // Ends the body; returning true alone would have the provider called again.
                sink.done();
                return true;
            });
        });
    }

    // This body runs before the members are destroyed, so handlers still waiting are let go before
    // loopback joins its thread.
    ~TransfersShared() override { letLastPartsGo(); }

    void letLastPartsGo() {
        {
            std::lock_guard lock(mutex);
            holdLastParts = false;
        }
        lastPartsFree.notify_all();
    }

    // Every request is started before the first poll, so they compete for turns. One that times
    // out is recorded as a failure and the rest are still waited for.
    std::vector<WebRequestPtr> fetchAll(WebClient& client, const std::vector<std::string>& paths) {
        std::vector<WebRequestPtr> requests;
        for (const auto& p : paths) requests.push_back(client.get(loopback.url(p)));
        for (const auto& r : requests) EXPECT_TRUE(pollUntilDone(client, *r)) << r->url();
        return requests;
    }

    std::mutex mutex;
    std::vector<std::string> order;
    int underWay = 0, deepest = 0;
    std::condition_variable lastPartsFree;
    bool holdLastParts = false;
    // Last, so that it stops, and its handlers end, before what they use goes.
    LoopbackServer loopback;
};

TEST_F(TransfersShared, AHostGetsAFewTransfersAtATimeTakenInTheOrderAsked) {
    for (std::size_t perHost : {std::size_t{1}, std::size_t{3}}) {
        {
            std::lock_guard lock(mutex);
            // Left over from the previous round. underWay needs no reset, as every handler that
            // ends takes back its own count.
            order.clear();
            deepest = 0;
        }
        WebClient client(std::make_unique<CurlTransport>(), nullptr);
        client.setMaxPerHost(perHost);
        std::vector<std::string> paths, expected;
        for (int i = 0; i < 12; ++i) {
            paths.push_back("/slow?n=" + std::to_string(i));
            expected.push_back(std::to_string(i));
        }
        for (const auto& r : fetchAll(client, paths)) EXPECT_EQ(r->error(), "") << r->url();
        // Taken after the fetches, since handlers need this mutex to answer them.
        std::lock_guard lock(mutex);
        // Equality also proves the turns are used: twelve requests of 100 ms must reach 3 at once,
        // not merely stay below it.
        EXPECT_EQ(deepest, static_cast<int>(perHost)) << "never more than " << perHost << " at once";
        // With three at once, handlers on separate threads may record themselves in another order
        // than they were sent.
        if (perHost == 1) {
            EXPECT_EQ(order, expected) << "one at a time, in the order asked";
        }
    }
}

TEST_F(TransfersShared, AQueuedTransferThatIsAbortedNeverStartsAndTheOthersGoOn) {
    WebClient client(std::make_unique<CurlTransport>(), nullptr);
    // With a single turn, first holds it and the other two queue, so the abort finds dropped still
    // unsent.
    client.setMaxPerHost(1);
    auto first = client.get(loopback.url("/slow?n=first"));
    auto dropped = client.get(loopback.url("/slow?n=dropped"));
    auto last = client.get(loopback.url("/slow?n=last"));
    dropped->abort();
    EXPECT_TRUE(pollUntilDone(client, *first));
    EXPECT_TRUE(pollUntilDone(client, *last));
    // An aborted request does not become done, so waiting for it would run into the time limit.
    EXPECT_FALSE(dropped->isDone());
    std::lock_guard lock(mutex);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "last"}));
}

TEST_F(TransfersShared, BodiesUnderWayShareOneBudget) {
    CurlTransport::Options options;
    // Room for one whole body of 5000 bytes but not for two first parts of 4000.
    options.maxBytesInFlight = 6000;
    WebClient client(std::make_unique<CurlTransport>(options), nullptr);
    // Together the two first parts are 8000 bytes: one of the two gives way, and its bytes no
    // longer count, so the other arrives whole once its last part comes.
    {
        std::lock_guard lock(mutex);
        holdLastParts = true;
    }
    const std::vector<WebRequestPtr> requests = {client.get(loopback.url("/two-parts")),
                                                 client.get(loopback.url("/two-parts"))};
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // No body can complete while the last parts are held, so the first request to be done is the
    // refused one.
    while (!requests[0]->isDone() && !requests[1]->isDone() && std::chrono::steady_clock::now() < giveUp) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Let go earlier, one body might end before the other had grown, and neither would be refused.
    letLastPartsGo();
    for (const auto& r : requests) EXPECT_TRUE(pollUntilDone(client, *r));
    // Which of the two gives way depends on timing, so outcomes are counted rather than tied to a
    // request.
    int whole = 0, refused = 0;
    for (const auto& r : requests) {
        if (r->error().empty() && r->bytes().size() == 5000) ++whole;
        if (r->error() == "Downloads under way exceed their budget of 6000 bytes together") ++refused;
    }
    EXPECT_EQ(whole, 1);
    EXPECT_EQ(refused, 1);
    // Alone, the same body fits.
    EXPECT_EQ(fetchAll(client, {"/two-parts"})[0]->bytes().size(), 5000u);
}

TEST_F(TransfersShared, ARequestMayAskForLessThanTheClientsCap) {
    WebClient client(std::make_unique<CurlTransport>(), nullptr);
    auto small = client.get(loopback.url("/two-parts"), 1000);
    ASSERT_TRUE(pollUntilDone(client, *small));
    EXPECT_EQ(small->error(), "Body exceeds size cap of 1000 bytes");
    client.setMaxBytes(2000);
    // Asks for 1048576 bytes, but the smaller of the two limits holds: 2000, which the first 4000
    // bytes already pass.
    auto capped = client.get(loopback.url("/two-parts"), 1u << 20);
    ASSERT_TRUE(pollUntilDone(client, *capped));
    EXPECT_EQ(capped->error(), "Body exceeds size cap of 2000 bytes")
        << "never more than the client's own cap";
}

}  // namespace
}  // namespace runtime
