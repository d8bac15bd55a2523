/*
 * Drives WebClient over a MemoryTransport whose answers the test scripts, holds back and releases,
 * so order and timing are fixed without a network. The fixture hands the transport to the client
 * but keeps a raw pointer to it, through which tests set answers and inspect what was sent. A test
 * starts a request, calls poll() as a frame would, and then looks at the request, because results
 * appear there and not on arrival. A second fixture adds a VersionCache on disk, where a download
 * is stored before it is reported, so those tests may need several polls.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "platform/web/MemoryTransport.h"
#include "platform/web/WebClient.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/web/PollUntilDone.h"

namespace runtime {
namespace {

// The braces take the two iterators as a range, since iterators do not convert to bytes and so
// cannot be read as two elements.
std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

class WebClientTest : public ::testing::Test {
protected:
    // The default lets gtest build the fixture without arguments; CachedWebClientTest passes true.
    explicit WebClientTest(bool withCache = false) {
        auto transport = std::make_unique<MemoryTransport>();
        // Taken before the move, which empties transport. The client owns the object, so this
        // pointer dangles once the client is reset.
        memory = transport.get();
        if (withCache) cache = std::make_shared<VersionCache>(folder.path() / "cache");
        client = std::make_unique<WebClient>(std::move(transport), cache);
    }

    // Declared first and so destroyed last: the client and the cache are gone before the folder is
    // removed.
    TemporaryFolder folder;
    MemoryTransport* memory = nullptr;
    std::shared_ptr<VersionCache> cache;
    std::unique_ptr<WebClient> client;
};

TEST_F(WebClientTest, ResultBecomesVisibleOnlyInPoll) {
    memory->answer("http://a/x", MemoryTransport::ok("hola"));
    WebRequestPtr r = client->get("http://a/x");
    EXPECT_FALSE(r->isDone());  // the answer is already in the inbox
    client->poll();
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->text(), "hola");
    EXPECT_EQ(r->bytes(), bytesOf("hola"));
    EXPECT_FALSE(r->fromCache());
}

// One row of the table below; an empty error means the request must succeed.
struct ErrorCase {
    Transport::Result result;
    std::string error;
};

class WebClientErrorTest : public WebClientTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(WebClientErrorTest, ErrorTextNamesStatusAndReasonOrTheTransferFailure) {
    memory->answer("http://a/x", GetParam().result);
    WebRequestPtr r = client->get("http://a/x");
    client->poll();
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), GetParam().error);
}

// The rows meet the limits of the rule: 399 is no error even with a phrase, while 404 is. 599 has
// no standard phrase, so the number stands alone, and a failed transfer has no status, so its own
// text passes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebClientErrorTest,
    ::testing::Values(
        ErrorCase{MemoryTransport::ok("x", 404, "Not Found"), "404 Not Found"},
        ErrorCase{MemoryTransport::ok("", 500, "Internal Server Error"), "500 Internal Server Error"},
        ErrorCase{MemoryTransport::ok("", 503, "Down For Lunch"), "503 Down For Lunch"},
        // HTTP/2 carries no phrase: the standard one stands in.
        ErrorCase{MemoryTransport::ok("", 404, ""), "404 Not Found"},
        ErrorCase{MemoryTransport::ok("", 599, ""), "599"},
        ErrorCase{MemoryTransport::ok("", 399, "Odd"), ""},
        ErrorCase{MemoryTransport::failure("Couldn't connect to server"), "Couldn't connect to server"}));

TEST_F(WebClientTest, PostFormSendsEncodedFieldsInOrder) {
    WebRequestPtr r = client->postForm("http://a/Contact",
                                       {{"nombre", "Ana María"}, {"mail", "a@b.c"}, {"mensaje", "1;2"}});
    client->poll();
    ASSERT_TRUE(r->isDone());
    const auto received = memory->received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].url, "http://a/Contact");
    EXPECT_EQ(received[0].contentType, "application/x-www-form-urlencoded");
    // A space becomes %20 rather than a plus sign, and the accented letter becomes its two UTF-8
    // bytes, %C3%AD. Escaping @ and ; gives %40 and %3B, while the dot in b.c stays.
    EXPECT_EQ(received[0].body, "nombre=Ana%20Mar%C3%ADa&mail=a%40b.c&mensaje=1%3B2");
    EXPECT_EQ(received[0].maxBytes, WebClient::kDefaultMaxBytes);
}

TEST_F(WebClientTest, InFlightWhileAnswerIsHeldBackAndNotAfterPoll) {
    memory->holdAnswers(true);
    WebRequestPtr r = client->get("http://a/x");
    EXPECT_TRUE(client->inFlight());
    client->poll();
    EXPECT_FALSE(r->isDone());
    EXPECT_TRUE(client->inFlight());
    // The number released shows that exactly one answer was being held.
    EXPECT_EQ(memory->release(), 1u);
    EXPECT_TRUE(client->inFlight());  // arrived, but not seen before the frame's poll
    client->poll();
    EXPECT_TRUE(r->isDone());
    EXPECT_FALSE(client->inFlight());
}

TEST_F(WebClientTest, AbortedRequestIsCancelledAndNeverReported) {
    memory->holdAnswers(true);
    WebRequestPtr r = client->get("http://a/x");
    r->abort();
    // The abort takes effect at once, without a poll.
    EXPECT_FALSE(client->inFlight());
    EXPECT_EQ(memory->cancelled().size(), 1u);
    memory->release();
    client->poll();
    EXPECT_FALSE(r->isDone());
}

// Here nothing is held, so the answer is already waiting when the abort comes and there is no
// transfer left to cancel. The poll itself must discard it.
TEST_F(WebClientTest, AnswerThatArrivedBeforeTheAbortIsStillNotReported) {
    memory->answer("http://a/x", MemoryTransport::ok("late"));
    WebRequestPtr r = client->get("http://a/x");
    r->abort();
    client->poll();
    EXPECT_FALSE(r->isDone());
    EXPECT_EQ(r->text(), "");
}

TEST_F(WebClientTest, RequestDroppedByEveryoneRunsToItsEndUnreported) {
    memory->holdAnswers(true);
    // The returned pointer is a temporary that dies with this statement, leaving no caller holding
    // the request.
    client->postForm("http://a/x", {{"mensaje", "hola"}});  // result thrown away at once
    EXPECT_TRUE(memory->cancelled().empty()) << "a message nobody waits for is still sent";
    EXPECT_FALSE(client->inFlight()) << "nobody waits for it: the clock need not hold";
    // One answer let go proves the transfer was still under way after its request was dropped.
    EXPECT_EQ(memory->release(), 1u);
    client->poll();  // nothing left to report to; must not touch freed memory
}

TEST_F(WebClientTest, AHostIsSentAFewRequestsAtATimeTheRestStartAsTheyAreAnswered) {
    memory->holdAnswers(true);
    client->setMaxPerHost(2);
    std::vector<WebRequestPtr> rows;
    for (int i = 0; i < 5; ++i) rows.push_back(client->get("http://a/" + std::to_string(i)));
    auto other = client->get("http://b/x");  // another host has turns of its own
    // Asks the transport afresh at every call, so later checks see requests sent since the earlier
    // ones.
    auto urls = [&] {
        std::vector<std::string> out;
        for (const auto& r : memory->received()) out.push_back(r.url);
        return out;
    };
    // Two turns go to a/0 and a/1, so a/2, a/3 and a/4 queue, while b/x starts although it was
    // asked for last.
    EXPECT_EQ(urls(), (std::vector<std::string>{"http://a/0", "http://a/1", "http://b/x"}));

    rows[2]->abort();  // gives up its place in the queue, and nothing is sent for it
    memory->release();
    // A deadline of now makes this a check without waiting. It is true because the three requests
    // sent have their answers, though a/3 and a/4 are still queued.
    EXPECT_TRUE(client->awaitResults(std::chrono::steady_clock::now())) << "only those sent are awaited";
    client->poll();  // a/0 and a/1 answered: the two next in line start
    EXPECT_TRUE(rows[0]->isDone() && rows[1]->isDone() && other->isDone());
    // The poll frees two turns on host a. The aborted a/2 is passed over, so they go to a/3 and
    // a/4.
    EXPECT_EQ(urls(), (std::vector<std::string>{"http://a/0", "http://a/1", "http://b/x", "http://a/3",
                                                "http://a/4"}));
    // Answers are still being held back, so the two just started need a release of their own.
    EXPECT_FALSE(client->awaitResults(std::chrono::steady_clock::now())) << "a/3 and a/4 are under way";
    memory->release();
    client->poll();
    EXPECT_TRUE(rows[3]->isDone() && rows[4]->isDone());
    EXPECT_FALSE(rows[2]->isDone());
    EXPECT_FALSE(client->inFlight());

    // A request let go unread gives its turn back at once.
    client->setMaxPerHost(1);
    client->get("http://a/dropped");
    auto next = client->get("http://a/next");
    // With one turn, next could be sent only because the dropped request gave its turn back,
    // before any release or poll.
    EXPECT_EQ(urls().back(), "http://a/next");
    memory->release();
    client->poll();
    EXPECT_TRUE(next->isDone());
}

TEST_F(WebClientTest, RequestMayOutliveTheClient) {
    memory->holdAnswers(true);
    WebRequestPtr r = client->get("http://a/x");
    // Destroys the transport too, so memory must not be used after this. The abort that follows
    // has no client left to tell.
    client.reset();
    r->abort();
    EXPECT_FALSE(r->isDone());
}

TEST_F(WebClientTest, ObserverSeesEveryRequestAsItStarts) {
    std::vector<std::string> seen;
    client->setObserver([&](std::string_view method, std::string_view url, bool fromCache) {
        seen.push_back(std::string(method) + " " + std::string(url) + (fromCache ? " cached" : ""));
    });
    auto a = client->get("http://a/1");
    auto b = client->postForm("http://a/2", {});
    auto c = client->getCached("http://a/3", 1);  // no cache: a plain download
    // No poll has run, so the observer is told at the start of a request and not at its answer.
    EXPECT_EQ(seen, (std::vector<std::string>{"GET http://a/1", "POST http://a/2", "GET http://a/3"}));
}

TEST_F(WebClientTest, SizeCapReachesTheTransport) {
    client->setMaxBytes(3);
    memory->answer("http://a/x", MemoryTransport::ok("four"));
    WebRequestPtr r = client->get("http://a/x");
    client->poll();
    // The body is 4 bytes against a cap of 3. It is refused whole, with no first 3 bytes left in
    // the request.
    EXPECT_EQ(r->error(), "Body exceeds size cap of 3 bytes");
    EXPECT_TRUE(r->bytes().empty());
}

TEST_F(WebClientTest, ReadFileIsDoneAtTheNextPoll) {
    const auto path = folder.path() / "La_Cama_Sol.xml";
    // The stream is a temporary, closed and flushed at the end of this statement, so the file is
    // complete before it is read.
    std::ofstream(path, std::ios::binary) << "<xml/>";
    WebRequestPtr r = client->readFile(path);
    EXPECT_FALSE(r->isDone());
    client->poll();
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->text(), "<xml/>");
    EXPECT_TRUE(memory->received().empty());
}

TEST_F(WebClientTest, ReadFileOfMissingFileOrFolderGivesErrorText) {
    // The second path exists but is a folder, so existence alone must not count as readable.
    for (const auto& path : {folder.path() / "absent.dat", folder.path()}) {
        WebRequestPtr r = client->readFile(path);
        client->poll();
        ASSERT_TRUE(r->isDone());
        // Looks for the start of the message only, as the reason after it differs between the two
        // cases.
        EXPECT_NE(r->error().find("cannot read " + path.string()), std::string::npos) << r->error();
        EXPECT_TRUE(r->bytes().empty());
    }
}

class CachedWebClientTest : public WebClientTest {
protected:
    CachedWebClientTest() : WebClientTest(true) {}
};

TEST_F(CachedWebClientTest, HitAnswersWithoutTheTransport) {
    const auto payload = bytesOf("bundle v3");
    ASSERT_TRUE(cache->store("http://a/luna", 3, payload));
    // Fails the test if the transport is asked at all. Checking the bytes alone would not show
    // that the network was left out.
    memory->setHandler([](const Transport::Request& request) {
        ADD_FAILURE() << "the network was asked for " << request.url;
        return MemoryTransport::failure("no network");
    });
    bool observedFromCache = false;
    client->setObserver(
        [&](std::string_view, std::string_view, bool fromCache) { observedFromCache = fromCache; });
    WebRequestPtr r = client->getCached("http://a/luna", 3);
    // A hit has nothing under way, yet its result still waits for the poll.
    EXPECT_FALSE(client->inFlight());
    client->poll();
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "");
    EXPECT_TRUE(r->fromCache());
    EXPECT_TRUE(observedFromCache);
    EXPECT_EQ(r->bytes(), payload);
}

TEST_F(CachedWebClientTest, MissDownloadsStoresThenTheNextCallHits) {
    memory->answer("http://a/luna", MemoryTransport::ok("fresh"));
    WebRequestPtr first = client->getCached("http://a/luna", 4);
    // Polls until done because the body is written to disk between its arrival and its report, so
    // one poll may come too early.
    ASSERT_TRUE(testing::pollUntilDone(*client, *first));
    EXPECT_EQ(first->text(), "fresh");
    EXPECT_FALSE(first->fromCache());
    // Answered only once it was stored.
    EXPECT_EQ(cache->find("http://a/luna", 4), bytesOf("fresh"));

    WebRequestPtr second = client->getCached("http://a/luna", 4);
    client->poll();
    ASSERT_TRUE(second->isDone());
    EXPECT_TRUE(second->fromCache());
    // Two calls, one download: the second was served from what the first stored.
    EXPECT_EQ(memory->received().size(), 1u);
}

TEST_F(CachedWebClientTest, FailedDownloadIsNotStored) {
    memory->answer("http://a/err", MemoryTransport::ok("<html>oops</html>", 500, "Internal Server Error"));
    memory->answer("http://a/cut",
                   MemoryTransport::failure("transfer closed with 10 bytes remaining to read"));
    // One answer is complete but has an error status, the other broke off midway. Neither may be
    // kept, or later calls for version 1 would be given it as a hit.
    for (const char* url : {"http://a/err", "http://a/cut"}) {
        WebRequestPtr r = client->getCached(url, 1);
        ASSERT_TRUE(testing::pollUntilDone(*client, *r));
        EXPECT_NE(r->error(), "");
        EXPECT_FALSE(cache->find(url, 1).has_value()) << url;
    }
}

TEST_F(CachedWebClientTest, DamagedEntryIsFetchedAgain) {
    ASSERT_TRUE(cache->store("http://a/luna", 2, bytesOf("old good bytes")));
    const auto path = cache->entryPath("http://a/luna", 2);
    // Cuts the last 3 bytes, so the entry is still found at its path but is no longer whole. It
    // must count as a miss, not be returned short.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 3);
    memory->answer("http://a/luna", MemoryTransport::ok("refetched"));
    WebRequestPtr r = client->getCached("http://a/luna", 2);
    ASSERT_TRUE(testing::pollUntilDone(*client, *r));
    EXPECT_FALSE(r->fromCache());
    EXPECT_EQ(r->text(), "refetched");
    EXPECT_EQ(memory->received().size(), 1u);
    // The new download has replaced the damaged entry under the same address and version.
    EXPECT_EQ(cache->find("http://a/luna", 2), bytesOf("refetched"));
}

TEST_F(CachedWebClientTest, DownloadAbortedWhileBeingStoredIsNeverReported) {
    memory->answer("http://a/luna", MemoryTransport::ok("bundle"));
    memory->holdAnswers(true);
    WebRequestPtr r = client->getCached("http://a/luna", 1);
    // Released before the abort, so the download has already arrived and the abort can no longer
    // cancel it.
    memory->release();  // the body is on its way to the disk now
    r->abort();
    // Once this returns the write has ended, so the cache can be checked without polling or
    // waiting.
    client.reset();  // finishes the pending write
    EXPECT_FALSE(r->isDone());
    // The abort silences the report but does not undo the storing, so a later call can still use
    // the download.
    EXPECT_TRUE(cache->find("http://a/luna", 1).has_value());
}

}  // namespace
}  // namespace runtime
