/*
 * Runs the curl transport against a real HTTP server on the loopback interface and checks what a
 * request holds once the client has been polled to its end. The fixture's constructor registers
 * the routes, fetch() drives the client until the request is done, and the tests then compare
 * error text, status and body. Handlers run on server threads and share a hit counter and the last
 * received form with the test thread. A second fixture puts a client with a disk cache in front of
 * the same server, so the counter tells a download from a cached answer.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/web/CurlTransport.h"
#include "platform/web/WebClient.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/web/LoopbackServer.h"
#include "tests/web/PollUntilDone.h"

namespace runtime {
namespace {

using testing::LoopbackServer;
using testing::pollUntilDone;

class CurlTransportTest : public ::testing::Test {
protected:
    CurlTransportTest() {
        auto& s = loopback.server;
        s.Get("/hola", [this](const httplib::Request&, httplib::Response& res) {
            // Counted on the server side, so a test can prove that a request did or did not get
            // here, whatever the client reports.
            ++hits;
            res.set_content("hola mundo", "text/plain");
        });
        s.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            receivedBody = req.body;
            receivedType = req.get_header_value("Content-Type");
            res.set_content("0;", "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("<html>trace</html>", "text/html");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'x'), "application/octet-stream");
        });
        // No Content-Length: only the write callback can see it grow past the cap.
        s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [](std::size_t, httplib::DataSink& sink) {
                                                 // Five blocks of 1000 bytes make the same 5000-byte
                                                 // total as /big, so one pair of cap values serves
                                                 // both routes.
                                                 const std::string block(1000, 'y');
                                                 for (int i = 0; i < 5; ++i)
                                                     sink.write(block.data(), block.size());
                                                 // Marks the end of the chunked body. Without it
                                                 // httplib would call the provider again and the body
                                                 // would keep growing.
                                                 sink.done();
                                                 return true;
                                             });
        });
        // Announces 10000 bytes, sends 3000, then gives up and the connection closes.
        s.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(10000, "application/octet-stream",
                                     [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         // httplib calls the provider again while announced bytes
                                         // are missing. The second call has offset 3000, and false
                                         // there drops the connection 7000 bytes short.
                                         if (offset > 0) return false;
                                         const std::string part(3000, 'z');
                                         sink.write(part.data(), part.size());
                                         return true;
                                     });
        });
        s.Get("/to-hola", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hola"); });
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        s.Get("/to-ftp", [this](const httplib::Request&, httplib::Response& res) {
            // Points at this server's own open port, so a refusal cannot be confused with a host
            // that is unreachable.
            res.set_redirect("ftp://127.0.0.1:" + std::to_string(loopback.port()) + "/hola");
        });
    }

    // Holds the request while polling and hands it back for the checks. A timeout only records a
    // test failure, so the returned request may then still be unfinished.
    WebRequestPtr fetch(WebRequestPtr request) {
        EXPECT_TRUE(pollUntilDone(client, *request)) << request->url();
        return request;
    }

    LoopbackServer loopback;
    // Atomic because handlers increment it on server threads while the test thread reads it.
    std::atomic<int> hits{0};
    std::string receivedBody, receivedType;  // written by the server thread before it answers
    // Declared last and so destroyed first, while the server it talks to is still up. The null
    // argument is the cache, which the cached fixture below supplies.
    WebClient client{std::make_unique<CurlTransport>(), nullptr};
};

TEST_F(CurlTransportTest, GetReturnsBodyAndStatus) {
    auto r = fetch(client.get(loopback.url("/hola")));
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->text(), "hola mundo");
    EXPECT_FALSE(client.inFlight());
}

TEST_F(CurlTransportTest, FormPostArrivesExactlyAsEncodedAndInOrder) {
    auto r = fetch(client.postForm(
        loopback.url("/form"),
        {{"Nombre", "\"Sello\" 100% -- a;b"}, {"mail", "ñandú@tarvena.example"}, {"mensaje", "uno dos"}}));
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->text(), "0;");
    // Compared byte for byte, which also fixes the field order. A space becomes %20 rather than +,
    // and UTF-8 letters are escaped per byte: ñ is C3 B1 and so %C3%B1.
    EXPECT_EQ(
        receivedBody,
        "Nombre=%22Sello%22%20100%25%20--%20a%3Bb&mail=%C3%B1and%C3%BA%40tarvena.example&mensaje=uno%20dos");
    EXPECT_EQ(receivedType, "application/x-www-form-urlencoded");
}

TEST_F(CurlTransportTest, HttpErrorsCarryCodeAndReasonPhrase) {
    auto missing = fetch(client.get(loopback.url("/missing")));
    EXPECT_EQ(missing->error(), "404 Not Found");
    EXPECT_EQ(missing->status(), 404);
    auto broken = fetch(client.get(loopback.url("/broken")));
    EXPECT_EQ(broken->error(), "500 Internal Server Error");
    // An HTTP error still carries its body, unlike a failed transfer, which leaves the bytes
    // empty.
    EXPECT_EQ(broken->text(), "<html>trace</html>");
}

TEST_F(CurlTransportTest, ServerDownIsATransferError) {
    const std::string url = loopback.url("/hola");
    // After this nothing listens on the port, so connecting fails before any HTTP answer exists
    // and the status stays 0.
    loopback.stop();
    auto r = fetch(client.get(url));
    EXPECT_NE(r->error().find("Couldn't connect"), std::string::npos) << r->error();
    EXPECT_EQ(r->status(), 0);
    EXPECT_TRUE(r->bytes().empty());
}

TEST_F(CurlTransportTest, ConnectionDroppedMidBodyIsAnErrorNotATruncatedSuccess) {
    auto r = fetch(client.get(loopback.url("/cut")));
    EXPECT_NE(r->error().find("transfer closed"), std::string::npos) << r->error();
    // The 3000 bytes that did arrive are dropped, so a caller cannot take them for a complete
    // body.
    EXPECT_TRUE(r->bytes().empty());
}

TEST_F(CurlTransportTest, BodyPastTheCapIsRefusedWithOrWithoutContentLength) {
    // /big exceeds 1000 by its announced length, while /big-chunked is exactly at the cap after
    // one block and passes it with the next. Both must end in the same error text.
    client.setMaxBytes(1000);
    for (const char* path : {"/big", "/big-chunked"}) {
        auto r = fetch(client.get(loopback.url(path)));
        EXPECT_EQ(r->error(), "Body exceeds size cap of 1000 bytes") << path;
        EXPECT_TRUE(r->bytes().empty()) << path;
    }
    client.setMaxBytes(5000);  // exactly at the cap is fine
    for (const char* path : {"/big", "/big-chunked"}) {
        auto r = fetch(client.get(loopback.url(path)));
        EXPECT_EQ(r->error(), "") << path;
        EXPECT_EQ(r->bytes().size(), 5000u) << path;
    }
}

TEST_F(CurlTransportTest, RedirectWithinTheWebIsFollowed) {
    auto r = fetch(client.get(loopback.url("/to-hola")));
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->text(), "hola mundo");
}

TEST_F(CurlTransportTest, RedirectToAnotherSchemeIsRefused) {
    for (const char* path : {"/to-file", "/to-ftp"}) {
        auto r = fetch(client.get(loopback.url(path)));
        EXPECT_NE(r->error().find("not http or https refused"), std::string::npos)
            << path << ": " << r->error();
        EXPECT_TRUE(r->bytes().empty()) << path;
    }
    // Neither refused redirect may end up at /hola by another way.
    EXPECT_EQ(hits, 0);
}

TEST_F(CurlTransportTest, OnlyWebSchemesAreAccepted) {
    // The very first address has the wrong scheme here, so the error is curl's own wording and not
    // that of the redirect check.
    auto r = fetch(client.get("file:///etc/hostname"));
    EXPECT_NE(r->error().find("not supported or disabled"), std::string::npos) << r->error();
    EXPECT_TRUE(r->bytes().empty());
}

TEST_F(CurlTransportTest, AbortedTransferIsNeverReported) {
    loopback.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        res.set_content("late", "text/plain");
    });
    auto slow = client.get(loopback.url("/slow"));
    auto after = client.get(loopback.url("/hola"));
    slow->abort();
    EXPECT_TRUE(pollUntilDone(client, *after));
    // Outlasts the 200 ms handler, so an answer that was still coming would be ready for the last
    // poll to deliver.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    client.poll();
    EXPECT_FALSE(slow->isDone());
}

TEST(CurlTransportShutdown, DestroyingWithTransfersRunningCancelsThemCleanly) {
    LoopbackServer loopback;
    loopback.server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        res.set_content("late", "text/plain");
    });
    std::vector<WebRequestPtr> kept;
    {
        // The inner scope destroys the client before the server and before the kept handles, with
        // its transfers still waiting for the slow route.
        WebClient client(std::make_unique<CurlTransport>(), nullptr);
        for (int i = 0; i < 4; ++i) kept.push_back(client.get(loopback.url("/slow")));
    }
    for (const auto& r : kept) EXPECT_FALSE(r->isDone());
}

class CachedCurlTest : public CurlTransportTest {
protected:
    ::TemporaryFolder temp;
    // Needs temp.path(), so temp must be declared first. The test keeps its own pointer to look
    // into the cache without going through the client.
    std::shared_ptr<VersionCache> cache = std::make_shared<VersionCache>(temp.path() / "cache");
    WebClient cached{std::make_unique<CurlTransport>(), cache};

    // Asks for the same address each time and varies just the version, so hits counts the
    // downloads made through it.
    WebRequestPtr fetchCached(int version) {
        auto r = cached.getCached(loopback.url("/hola"), version);
        EXPECT_TRUE(pollUntilDone(cached, *r));
        return r;
    }
};

TEST_F(CachedCurlTest, SecondFetchAtTheSameVersionDoesNotReachTheServer) {
    auto first = fetchCached(1);
    EXPECT_EQ(first->text(), "hola mundo");
    EXPECT_FALSE(first->fromCache());
    auto second = fetchCached(1);
    EXPECT_EQ(second->text(), "hola mundo");
    EXPECT_TRUE(second->fromCache());
    EXPECT_EQ(hits, 1);
}

TEST_F(CachedCurlTest, TruncatedOrFlippedEntryIsFetchedAgain) {
    fetchCached(1);
    const auto path = cache->entryPath(loopback.url("/hola"), 1);
    // Shortens the stored file by four bytes. The fetch that follows must also write a whole entry
    // back, since the next step damages that one.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 4);
    auto afterTruncation = fetchCached(1);
    EXPECT_FALSE(afterTruncation->fromCache());
    EXPECT_EQ(afterTruncation->text(), "hola mundo");
    {
        // Opening for both reading and writing keeps the contents, where output alone would empty
        // the file. The block closes the stream, so the byte is on disk before the next fetch.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        // Replaces one byte and keeps the length, so a size check alone could not notice this
        // damage.
        f.seekp(-2, std::ios::end);
        f.put('#');
    }
    auto afterFlip = fetchCached(1);
    EXPECT_FALSE(afterFlip->fromCache());
    EXPECT_EQ(afterFlip->text(), "hola mundo");
    // One download for the first fetch and one after each kind of damage. The fetch below then
    // comes from the cache, which shows that the last rewrite was good.
    EXPECT_EQ(hits, 3);
    EXPECT_TRUE(fetchCached(1)->fromCache());
}

TEST_F(CachedCurlTest, NewerVersionIsDownloadedAndDropsTheOlder) {
    fetchCached(1);
    auto newer = fetchCached(2);
    EXPECT_FALSE(newer->fromCache());
    EXPECT_EQ(hits, 2);
    // Looks in the cache directly, because asking the client for version 1 would download it
    // again.
    EXPECT_FALSE(cache->find(loopback.url("/hola"), 1).has_value());
    EXPECT_TRUE(cache->find(loopback.url("/hola"), 2).has_value());
}

}  // namespace
}  // namespace runtime
