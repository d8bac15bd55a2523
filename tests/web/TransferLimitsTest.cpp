// Transfers against servers that stall, trickle, never answer or redirect where they should not,
// and transfers whose results nobody reads any more.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/web/CurlTransport.h"
#include "platform/web/RedirectPolicy.h"
#include "platform/web/WebClient.h"
#include "tests/web/LoopbackServer.h"
#include "tests/web/PollUntilDone.h"

namespace runtime {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::LoopbackServer;
using testing::pollUntilDone;

// Limits short enough for a test to wait out. The overall limit is four times the stall limit, so
// the elapsed time shows which of them ended a transfer.
CurlTransport::Options shortLimits() {
    CurlTransport::Options o;
    o.stallLimit = 300ms;
    o.totalLimit = 1200ms;
    return o;
}

class TransferLimits : public ::testing::Test {
protected:
    TransferLimits() {
        auto& s = loopback.server;
        // Headers and a first part of the body, then nothing while the connection stays open.
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [this](std::size_t offset, httplib::DataSink& sink) {
                                                 // The first call sends four bytes. The next one
                                                 // arrives with offset 4 and blocks below, so the
                                                 // client sees an open connection that has gone
                                                 // quiet.
                                                 if (offset == 0) {
                                                     sink.write("part", 4);
                                                     return true;
                                                 }
                                                 waitForTheEnd();
                                                 return false;
                                             });
        });
        s.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
            // httplib sends nothing before the handler returns, so during this wait the client
            // does not even get a status line.
            waitForTheEnd();
            res.set_content("too late", "text/plain");
        });
        // A byte every 100 ms, for ever: never a stall, only the overall limit ends it.
        s.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink& sink) {
                // Checked before the sleep, so the stream ends within about 100 ms of the
                // fixture's end. The gap between bytes stays well under the 300 ms stall limit.
                if (ending) return false;
                std::this_thread::sleep_for(100ms);
                sink.write("x", 1);
                return true;
            });
        });
    }
    ~TransferLimits() override {
        // Must come before stop(), which joins the server thread and thereby waits for running
        // handlers. Without the flag, a handler in waitForTheEnd() could hold that up for about
        // three seconds.
        ending = true;
        loopback.stop();
    }
    void waitForTheEnd() {
        // At most 300 naps of 10 ms, about three seconds. That is longer than both limits under
        // test, yet finite if the flag is never set.
        for (int i = 0; i < 300 && !ending; ++i) std::this_thread::sleep_for(10ms);
    }

    // The request's error and how long it took to give up.
    std::pair<std::string, std::chrono::milliseconds> timed(const std::string& path) {
        // Taken before the request starts, so the time includes connecting as well as the last
        // polling nap. The upper bounds in the tests leave room for both.
        const auto start = Clock::now();
        auto r = client.get(loopback.url(path));
        EXPECT_TRUE(pollUntilDone(client, *r));
        return {r->error(), std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)};
    }

    // Declared before the server so that it outlives it, because handlers read it on server
    // threads.
    std::atomic<bool> ending{false};
    LoopbackServer loopback;
    WebClient client{std::make_unique<CurlTransport>(shortLimits()), nullptr};
};

TEST_F(TransferLimits, AServerThatStopsSendingOrNeverAnswersFailsAtTheStallLimit) {
    // One server goes quiet in the middle of the body and the other before any header. Both must
    // count as a stall.
    for (const char* path : {"/stall", "/silent"}) {
        auto [error, took] = timed(path);
        EXPECT_NE(error.find("stalled"), std::string::npos) << path << ": " << error;
        // The lower bound shows that the limit was waited out. The upper one stays at half the
        // overall limit, so that limit cannot be what ended the transfer.
        EXPECT_GE(took, 300ms) << path;
        EXPECT_LT(took, 600ms) << path;
    }
}

TEST_F(TransferLimits, ATrickleFailsAtTheOverallLimit) {
    auto [error, took] = timed("/trickle");
    // Bytes keep arriving until the end, so steady progress must not extend the overall limit.
    EXPECT_NE(error.find("longer than 1200 ms"), std::string::npos) << error;
    EXPECT_GE(took, 1200ms);
    EXPECT_LT(took, 1600ms);
}

// A form whose sender has gone (its screen closed) and the server that receives it.
class UnreadForms : public ::testing::Test {
protected:
    UnreadForms() {
        loopback.server.Post("/Contact.php5", [this](const httplib::Request& req, httplib::Response& res) {
            // Delays the record until well after the sender has dropped its request. The lock is
            // taken after the sleep, so arrived() is not held up meanwhile.
            std::this_thread::sleep_for(200ms);
            std::lock_guard lock(mutex);
            received.push_back(req.body);
            res.set_content("", "text/plain");
        });
    }
    // Returns a copy made under the lock, so a test can compare it while a handler adds to the
    // original.
    std::vector<std::string> arrived() {
        std::lock_guard lock(mutex);
        return received;
    }
    std::mutex mutex;
    std::vector<std::string> received;
    // Declared last, so its thread is joined before the list and the mutex its handler uses are
    // destroyed.
    LoopbackServer loopback;
};

TEST_F(UnreadForms, AMessageWhoseSenderIsGoneStillArrives) {
    WebClient client(std::make_unique<CurlTransport>(), nullptr);
    client.postForm(loopback.url("/Contact.php5"), {{"mensaje", "hola"}});  // nobody keeps it
    // A request that nobody holds does not count as in flight, even though its transfer is still
    // running.
    EXPECT_FALSE(client.inFlight());
    // The wait watches the server and never calls client.poll(), so the transfer has to advance
    // without frames being run.
    const auto giveUp = Clock::now() + 5s;
    while (arrived().empty() && Clock::now() < giveUp) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(arrived(), std::vector<std::string>{"mensaje=hola"});
}

TEST_F(UnreadForms, AtExitRunningTransfersGetAShortGrace) {
    auto o = CurlTransport::Options{};
    // Ten times the handler's 200 ms, so the message fits easily and the 800 ms check below can
    // tell an early return from a full wait.
    o.exitGrace = 2s;
    const auto start = Clock::now();
    {
        WebClient client(std::make_unique<CurlTransport>(o), nullptr);
        // Gone at once: the transfer may not even have started when the client is destroyed.
        client.postForm(loopback.url("/Contact.php5"), {{"mensaje", "adios"}});
    }
    const auto took = Clock::now() - start;
    // There is no waiting loop here: once the client's destructor has returned, the message must
    // already have been recorded.
    EXPECT_EQ(arrived(), std::vector<std::string>{"mensaje=adios"})
        << "the message got through before the end";
    EXPECT_LT(took, 800ms) << "the grace ends as soon as nothing runs";
}

// Two servers: the app's own and another origin a redirect may point to.
class Redirects : public ::testing::Test {
protected:
    Redirects() {
        other.server.Post("/steal", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            stolen.push_back(req.body);
            res.set_content("ok", "text/plain");
        });
        other.server.Get("/steal", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            // The prefix records the method, and the body after it would show any form data that
            // came along.
            stolen.push_back("GET " + req.body);
            res.set_content("seen", "text/plain");
        });
        auto& s = own.server;
        // 307 and 308 ask for the same POST, body included, at the new address. The 303 further
        // down asks for a GET without the body.
        s.Post("/away", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(other.url("/steal"), 307);
        });
        s.Post("/away-permanently", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(other.url("/steal"), 308);
        });
        s.Post("/see-other", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(other.url("/steal"), 303);
        });
        // The relative target keeps the origin, and /form echoes what it receives, so a test can
        // see whether the body survived the redirect.
        s.Post("/here",
               [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/form", 307); });
        s.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("got " + req.body, "text/plain");
        });
        s.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    }
    WebRequestPtr post(const std::string& path) {
        auto r = client.postForm(own.url(path), {{"nombre", "Ana"}, {"mensaje", "secreto"}});
        EXPECT_TRUE(pollUntilDone(client, *r));
        return r;
    }
    std::mutex mutex;
    std::vector<std::string> stolen;
    // Both servers run on the same host and differ just by port, which is enough to make them
    // separate origins.
    LoopbackServer other;
    LoopbackServer own;
    WebClient client{std::make_unique<CurlTransport>(), nullptr};
};

TEST_F(Redirects, AFormIsNeverPostedAgainToAnotherOrigin) {
    for (const char* path : {"/away", "/away-permanently"}) {
        auto r = post(path);
        EXPECT_NE(r->error().find("another origin refused"), std::string::npos) << path << ": " << r->error();
    }
    // Handlers add to the list on server threads, so reading it takes the same lock.
    std::lock_guard lock(mutex);
    EXPECT_TRUE(stolen.empty());
}

TEST_F(Redirects, AFormGoesOnWithinItsOriginAndASeeOtherIsAPlainGet) {
    auto same = post("/here");
    EXPECT_EQ(same->error(), "");
    EXPECT_EQ(same->text(), "got nombre=Ana&mensaje=secreto");
    auto seeOther = post("/see-other");
    EXPECT_EQ(seeOther->error(), "");
    EXPECT_EQ(seeOther->text(), "seen");
    std::lock_guard lock(mutex);
    // /see-other adds the single entry: the method prefix followed by an empty body.
    EXPECT_EQ(stolen, std::vector<std::string>{"GET "}) << "the body stays behind";
}

TEST_F(Redirects, ALoopEndsAtTheRedirectLimit) {
    auto r = client.get(own.url("/loop"));
    ASSERT_TRUE(pollUntilDone(client, *r));
    // Matches part of the message, so the number of redirects allowed is not fixed by this test.
    EXPECT_NE(r->error().find("redirects followed"), std::string::npos) << r->error();
}

TEST(RedirectPolicy, FollowsOnlyWhatIsSafe) {
    struct Case {
        const char* method;
        const char* from;
        const char* to;
        long status;
        bool follow;
        // Compared just when the redirect is followed, so its value in the refused rows has no
        // effect.
        bool asGet;
    };
    // Rows for POST turn on the origin: port 443 is the https default, so a.example:443 equals
    // a.example, and host case is ignored, but 8443 is a different origin. A GET may move to
    // another host yet not from https down to http. A 303 may take a POST elsewhere because it
    // continues as a GET.
    const Case cases[] = {
        {"GET", "https://a.example/x", "https://cdn.example/y", 302, true, false},
        {"GET", "https://a.example/x", "http://a.example/x", 301, false, false},
        {"GET", "http://a.example/x", "https://a.example/x", 301, true, false},
        {"GET", "https://a.example/x", "ftp://a.example/x", 302, false, false},
        {"GET", "https://a.example/x", "file:///etc/passwd", 302, false, false},
        {"POST", "https://a.example/PHPSellos/Contact.php5", "https://a.example:443/otro", 307, true, false},
        {"POST", "https://a.example/x", "https://A.EXAMPLE/y", 308, true, false},
        {"POST", "https://a.example/x", "https://b.example/x", 307, false, false},
        {"POST", "https://a.example/x", "https://a.example:8443/x", 307, false, false},
        {"POST", "https://a.example/x", "http://a.example/x", 307, false, false},
        {"POST", "https://a.example/x", "https://b.example/gracias", 303, true, true},
        {"POST", "https://a.example/x", "http://b.example/gracias", 302, false, false},
    };
    for (const Case& c : cases) {
        const auto v = RedirectPolicy::decide(c.method, c.from, c.to, c.status);
        EXPECT_EQ(static_cast<bool>(v), c.follow)
            << c.method << " " << c.from << " -> " << c.to << " " << c.status;
        if (v) {
            EXPECT_EQ(v->asGet, c.asGet) << c.method << " " << c.from << " -> " << c.to;
        } else {
            // The reasons differ from row to row, so just the common " refused" is required.
            EXPECT_NE(v.error().message.find(" refused"), std::string::npos) << v.error().message;
        }
    }
}

}  // namespace
}  // namespace runtime
