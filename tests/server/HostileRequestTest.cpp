/*
 * Starts a real server on a temporary content folder for each test and sends it requests that are
 * malformed, oversized or aimed at files it must not serve. Requests that an HTTP client can still
 * express go through httplib; those that break the protocol are written byte for byte through
 * RawConnection. The fixture lays out files, symbolic links and the catalogue path first and
 * starts the server last, so each test finds a running server with known content. Tests check the
 * status and body, and for ambiguous bodies also that the connection was closed.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

#include "server/ReferenceServer.h"
#include "tests/server/RawConnection.h"
#include "tests/support/ResultOf.h"
#include "tests/support/TemporaryFolder.h"

namespace tarvena {
namespace {

using namespace std::chrono_literals;
using testing::RawConnection;

constexpr const char* kBundle = "/tarvena/Assets/Android/luna.bundle";

// Cuts the reply at its first line break. A reply without one comes back whole, so a connection
// that yielded no bytes gives "", which the last test uses to detect silence.
std::string statusOf(const std::string& reply) {
    return reply.substr(0, reply.find("\r\n"));
}

// Requests no client of ours sends, against the server with a content folder laid out as a
// careless deployment might leave it.
class HostileRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto content = folder.path() / "content";
        std::filesystem::create_directories(content / "folder.bundle");
        // The letters repeat every 26 bytes, so a slice taken a few bytes off does not compare
        // equal. Byte 100, for instance, is 'w' because 100 % 26 is 22.
        for (std::size_t i = 0; i < bundle.size(); ++i) bundle[i] = static_cast<char>('a' + i % 26);
        std::ofstream(content / "luna.bundle", std::ios::binary) << bundle;
        std::ofstream(content / "cmake_install.cmake") << "build file";
        // Lies beside the content folder, not in it; only the outside.bundle link leads here.
        std::ofstream(folder.path() / "secret.bundle") << "secret";
        std::filesystem::create_symlink(folder.path() / "secret.bundle", content / "outside.bundle");
        std::filesystem::create_symlink("/etc/passwd", content / "passwd.bundle");
        // This link points to a file that is itself served, so a refusal of it shows that links
        // are turned down wherever they lead.
        std::filesystem::create_symlink(content / "luna.bundle", content / "alias.bundle");
        server = std::make_unique<ReferenceServer>(
            ServerOptions{.catalogue = folder.path() / "catalogue.sqlite", .content = content});
        ASSERT_TRUE(succeeded(server->start()));
    }

    // Sends raw bytes on a fresh connection and returns all that comes back before it closes.
    std::string exchange(const std::string& bytes, bool* closed = nullptr,
                         std::chrono::milliseconds limit = std::chrono::seconds(3)) {
        RawConnection connection(server->port());
        connection.send(bytes);
        const std::string reply = connection.readReply(limit);
        // readReply stops as soon as the reply is complete and so may not have seen the connection
        // end. A second read of up to one second finds out whether the server closes it.
        if (closed != nullptr) {
            connection.readUntilClosed(1s);
            *closed = connection.closedByServer();
        }
        return reply;
    }

    // Builds a new client on each call, so requests made through client() never share a
    // connection.
    httplib::Client client() const { return httplib::Client("127.0.0.1", server->port()); }

    ::TemporaryFolder folder;
    // 1048576 bytes, with valid offsets 0 to 1048575. The range tests below depend on this size.
    std::string bundle = std::string(1 << 20, '\0');
    // Declared after the folder and therefore destroyed before it, so the server is gone when its
    // files are removed.
    std::unique_ptr<ReferenceServer> server;
};

TEST_F(HostileRequestTest, ServesOneRangeAndIgnoresSeveral) {
    auto fetch = [&](const std::string& range) { return client().Get(kBundle, {{"Range", range}}); };
    const auto one = fetch("bytes=100-199");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->status, 206);
    EXPECT_EQ(one->body, bundle.substr(100, 100));
    const auto suffix = fetch("bytes=-10");
    ASSERT_TRUE(suffix);
    EXPECT_EQ(suffix->body, bundle.substr(bundle.size() - 10));
    // The end is cut back to the last byte: offsets 1048570 to 1048575, six bytes, still answered
    // as a partial reply.
    const auto pastTheEnd = fetch("bytes=1048570-99999999");
    ASSERT_TRUE(pastTheEnd);
    EXPECT_EQ(pastTheEnd->status, 206);
    EXPECT_EQ(pastTheEnd->body, bundle.substr(1048570));
    // A range that holds no byte of the file is ignored: the whole file.
    for (const char* empty : {"bytes=99999999-", "bytes=1048576-", "bytes=-0"}) {
        // The first two start at or past offset 1048576, one beyond the last byte, and "-0" asks
        // for the last zero bytes.
        const auto reply = fetch(empty);
        ASSERT_TRUE(reply) << empty;
        EXPECT_EQ(reply->status, 200) << empty;
        EXPECT_EQ(reply->body.size(), bundle.size()) << empty;
    }

    // Several ranges would be built in memory, each as large as the file: the whole file instead.
    std::string many = "bytes=0-";
    // Makes 501 ranges that each cover the whole file, which would come to 501 MiB if they were
    // all assembled.
    for (int i = 0; i < 500; ++i) many += ",0-";
    for (const std::string& ranges : {std::string("bytes=0-10,20-30"), many}) {
        const auto reply = fetch(ranges);
        ASSERT_TRUE(reply) << ranges.size();
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->body.size(), bundle.size());
    }
    // A range on a search is no range of a file.
    const auto search = client().Post("/PHPSellos/BuscarSellos_02.php5", {{"Range", "bytes=0-1"}},
                                      "Nombre=2019", "application/x-www-form-urlencoded");
    ASSERT_TRUE(search);
    EXPECT_EQ(search->status, 200);
    EXPECT_TRUE(search->body.starts_with("3;"));
}

TEST_F(HostileRequestTest, ServesOnlyTheBundlesThatLieInTheContentFolder) {
    EXPECT_EQ(client().Get(kBundle)->status, 200);
    // Covers links out of the folder, a link within it, a file of another type, a directory with a
    // bundle's name and a bare extension. All get the same 404, so the reply does not tell which
    // of them exist.
    for (const char* name : {"outside.bundle", "passwd.bundle", "alias.bundle", "cmake_install.cmake",
                             "folder.bundle", ".bundle"}) {
        const auto reply = client().Get(std::string("/tarvena/Assets/Android/") + name);
        ASSERT_TRUE(reply) << name;
        EXPECT_EQ(reply->status, 404) << name;
        EXPECT_EQ(reply->body.find("secret"), std::string::npos) << name;
        EXPECT_EQ(reply->body.find("root:"), std::string::npos) << name;
    }
}

TEST_F(HostileRequestTest, RefusesABodyThatCouldBeReadTwoWays) {
    const std::string search =
        "POST /PHPSellos/BuscarSellos_02.php5 HTTP/1.1\r\nHost: x\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\n";
    // A complete second request. Were the body before it taken to end early, this would be
    // answered too, and its 200 would show up in the reply.
    const std::string smuggled = "GET /tarvena/Assets/Android/luna.bundle HTTP/1.1\r\nHost: x\r\n\r\n";
    struct Case {
        const char* what;
        std::string bytes;
    };
    // In "length and chunked", a length of 4 ends the body inside the final line break, while
    // chunked reading ends it after the five bytes "0\r\n\r\n" and leaves the GET as a new
    // request. In "two lengths", 11 covers "Nombre=2019" exactly, while 0 leaves those bytes to be
    // read as the next head. Even two equal lengths are refused.
    for (const Case& c : std::vector<Case>{
             {"two lengths", search + "Content-Length: 11\r\nContent-Length: 0\r\n\r\nNombre=2019"},
             {"two equal lengths", search + "Content-Length: 11\r\nContent-Length: 11\r\n\r\nNombre=2019"},
             {"length and chunked",
              search + "Content-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + smuggled},
             {"chunked twice",
              search + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
             {"another coding", search + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n"},
             {"chunked misspelt", search + "Transfer-Encoding: xchunked\r\n\r\n0\r\n\r\n" + smuggled},
             {"a signed length", search + "Content-Length: +11\r\n\r\nNombre=2019"},
             {"a length with a list", search + "Content-Length: 11, 11\r\n\r\nNombre=2019"},
         }) {
        SCOPED_TRACE(c.what);
        bool closed = false;
        const std::string reply = exchange(c.bytes, &closed);
        EXPECT_EQ(statusOf(reply), "HTTP/1.1 400 Bad Request") << reply;
        EXPECT_TRUE(closed) << "nothing after the refused head may be taken for a request";
        EXPECT_EQ(reply.find("HTTP/1.1 200"), std::string::npos) << reply;
    }
    // Chunked alone is a body like any other.
    const std::string chunked =
        exchange(search + "Transfer-Encoding: chunked\r\n\r\nb\r\nNombre=2019\r\n0\r\n\r\n");
    // The chunk size "b" is hexadecimal for 11, the length of "Nombre=2019".
    EXPECT_EQ(statusOf(chunked), "HTTP/1.1 200 OK") << chunked;
    // The blank line ends the head, so this looks for "3;" at the very start of the body: the
    // search ran on the unchunked text.
    EXPECT_NE(chunked.find("\r\n\r\n3;"), std::string::npos) << chunked;
}

TEST_F(HostileRequestTest, RefusesTextThatNoCatalogueFieldHolds) {
    // A zero byte alone and after valid text, two bytes that never occur in UTF-8, and an overlong
    // two-byte form of '/', which UTF-8 forbids.
    for (const char* body : {"Nombre=%00", "Nombre=Faro%00", "Nombre=%FF%FE", "Nombre=%C0%AF"}) {
        const auto reply =
            client().Post("/PHPSellos/BuscarSellos_02.php5", body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(reply) << body;
        EXPECT_EQ(reply->status, 400) << body;
        EXPECT_EQ(reply->body, "") << body;
    }
    const auto contact = client().Post("/PHPSellos/Contact.php5", "nombre=Ana&mail=&mensaje=Hola%00",
                                       "application/x-www-form-urlencoded");
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->status, 400);
}

// Every shape above and a few more, many times over: the server stays up and answers the next request.
TEST_F(HostileRequestTest, TwoHundredHostileRequestsLeaveTheServerServing) {
    std::string manyRanges = "GET /tarvena/Assets/Android/luna.bundle HTTP/1.1\r\nHost: x\r\nRange: bytes=0-";
    for (int i = 0; i < 500; ++i) manyRanges += ",0-";
    manyRanges += "\r\n\r\n";
    // The string of zero bytes needs its explicit length of 7; built from a plain literal it would
    // end at the first zero and be empty.
    const std::vector<std::string> shapes = {
        manyRanges,
        "GET /tarvena/Assets/Android/passwd.bundle HTTP/1.1\r\nHost: x\r\n\r\n",
        "POST /PHPSellos/BuscarSellos_02.php5 HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 0\r\n\r\nabc",
        "POST /PHPSellos/BuscarSellos_02.php5 HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: 10\r\n\r\nNombre=%00",
        "POST /PHPSellos/Contact.php5 HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n",
        "POST /PHPSellos/Contact.php5 HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\n",
        "GET /" + std::string(20000, 'a') + " HTTP/1.1\r\n\r\n",
        "GARBAGE\r\n\r\n",
        std::string("\0\0\0\r\n\r\n", 7),
        "GET /tarvena/Assets/Android/luna.bundle HTTP/1.1\r\nRange: bytes=999999999-\r\n\r\n",
    };
    // Ten shapes over 200 rounds send each one 20 times. The short limit keeps a shape that gets
    // no complete reply from holding up the run.
    for (int i = 0; i < 200; ++i) {
        const std::string reply =
            exchange(shapes[static_cast<std::size_t>(i) % shapes.size()], nullptr, 300ms);
        // Only the first pass over the shapes demands some answer; later rounds just add load.
        if (i < static_cast<int>(shapes.size())) {
            EXPECT_NE(statusOf(reply), "") << i;
        }
    }
    const auto reply =
        client().Post("/PHPSellos/BuscarSellos_02.php5", "Nombre=Faro", "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->body.starts_with("1;Faro de Punta Brava;")) << reply->body;
}

}  // namespace
}  // namespace tarvena
