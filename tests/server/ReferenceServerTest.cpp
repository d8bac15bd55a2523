#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <thread>

#include "server/CatalogueDatabase.h"
#include "server/ReferenceServer.h"
#include "tests/server/ReplyFields.h"
#include "tests/server/SqliteRows.h"
#include "tests/support/ResultOf.h"
#include "tests/support/TemporaryFolder.h"

namespace tarvena {
namespace {

using testing::replyFields;
using testing::sqliteRows;

constexpr const char* kSearch = "/PHPSellos/BuscarSellos_02.php5";
constexpr const char* kContact = "/PHPSellos/Contact.php5";
// Ends in a slash so that tests can append a file name or a hostile path directly.
constexpr const char* kAssets = "/tarvena/Assets/Android/";

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are on file before
    // the caller goes on. Binary mode keeps line breaks as given.
    std::ofstream(file, std::ios::binary) << bytes;
}

// Each test gets a running server whose content folder holds one bundle and one hidden file, with
// a secret file one level above it.
class ReferenceServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(content());
        writeFile(content() / "luna.bundle", bundleBytes);
        writeFile(content() / ".hidden", "hidden");
        writeFile(folder.path() / "secret.txt", "secret");
        ASSERT_TRUE(succeeded(server.start()));
    }

    std::filesystem::path content() const { return folder.path() / "content"; }
    std::filesystem::path catalogue() const { return folder.path() / "catalogue.sqlite"; }
    ServerOptions options() const { return {.catalogue = catalogue(), .content = content()}; }

    // A new client, and so a new connection, for each call; this also lets several threads search
    // at once without sharing one.
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", server.port());
        c.set_url_encode(false);  // the paths below are sent exactly as written
        return c;
    }

    httplib::Result search(const std::string& text) const {
        // httplib encodes Params as a form body, so callers pass plain text, including spaces and
        // accents.
        return client().Post(kSearch, httplib::Params{{"Nombre", text}});
    }

    // Holds a zero byte, a byte outside ASCII and a line break, which text handling would cut or
    // change. The length 8 is given because the literal contains a zero; the whole comes to 5008
    // bytes.
    const std::string bundleBytes = std::string("TVB\0\x01\xff\r\n", 8) + std::string(5000, 'x');
    ::TemporaryFolder folder;
    // Must stay below `folder`: options() reads the folder's path while this member is being
    // built. It is also destroyed first, before the folder goes. The server is only started in
    // SetUp, once the content exists.
    ReferenceServer server{options()};
};

TEST_F(ReferenceServerTest, AnswersEachSearchStatusInTheWireFormat) {
    struct Case {
        std::string text;
        std::string status;
        std::size_t records;
    };
    // The first field tells the outcome: 5 for empty text, 4 for no match, 1 for a single record.
    // Six records give 2 and seven give 3.
    for (const Case& c : std::vector<Case>{{"", "5", 0},
                                           {"Catedral", "1", 1},
                                           {"Fauna", "2", 6},
                                           {"2019", "3", 7},
                                           {"Nada parecido", "4", 0}}) {
        SCOPED_TRACE(c.text);
        const auto reply = search(c.text);
        ASSERT_TRUE(reply) << httplib::to_string(reply.error());
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->get_header_value("Content-Type"), "text/plain; charset=utf-8");
        EXPECT_EQ(reply->body.back(), ';');
        const auto fields = replyFields(reply->body);
        EXPECT_EQ(fields[0], c.status);
        // The status, six fields per record, and one empty piece after the closing semicolon.
        // "Fauna" with 6 records gives 1 + 36 + 1 = 38; a reply without records gives 2.
        EXPECT_EQ(fields.size(), 1 + 6 * c.records + 1);
    }
}

TEST_F(ReferenceServerTest, ASearchWithoutTheFieldCountsAsEmpty) {
    // The body has no Nombre at all, yet the answer is the one for an empty search and not an
    // error.
    const auto reply = client().Post(kSearch, "", "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "5;");
}

TEST_F(ReferenceServerTest, UrlEncodedTextReachesTheSearchDecoded) {
    // %C3%81 is the UTF-8 form of Á and '+' stands for a space in form data.
    const auto reply =
        client().Post(kSearch, "Nombre=%C3%81guila+imperial", "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply);
    const auto fields = replyFields(reply->body);
    // One record: the status, its six fields and the piece after the last semicolon.
    ASSERT_EQ(fields.size(), 8u);
    EXPECT_EQ(fields[1], "Águila imperial");
}

TEST_F(ReferenceServerTest, RecordLinksDownloadThePicturesFromThisServer) {
    std::size_t jpegs = 0, pngs = 0;
    // Searching by year is the way to gather records here; a year without records adds nothing,
    // since the inner loop does not run.
    for (int year = 2015; year <= 2024; ++year) {
        const auto fields = replyFields(search(std::to_string(year))->body);
        // Steps through the records and stops before the trailing piece. With 8 fields it runs for
        // first = 1, as 7 < 8, and ends at 7, as 13 is not.
        for (std::size_t first = 1; first + 6 < fields.size(); first += 6) {
            const std::string& link = fields[first + 3];
            SCOPED_TRACE(link);
            ASSERT_EQ(link.rfind(server.baseUrl() + "PHPSellos/imagenes/", 0), 0u);
            // The base URL ends in a slash; going back one character keeps it as the start of the
            // path.
            const auto picture = client().Get(link.substr(server.baseUrl().size() - 1));
            ASSERT_TRUE(picture);
            ASSERT_EQ(picture->status, 200);
            ASSERT_GE(picture->body.size(), 2u);
            const std::string type = picture->get_header_value("Content-Type");
            if (type == "image/png") {
                // A PNG file starts with one non-text byte followed by these three letters.
                EXPECT_EQ(picture->body.substr(1, 3), "PNG");
                ++pngs;
            } else {
                EXPECT_EQ(type, "image/jpeg");
                // The marker that opens each JPEG file.
                EXPECT_EQ(picture->body.substr(0, 2), "\xFF\xD8");
                ++jpegs;
            }
        }
    }
    // Makes sure both branches above were really taken.
    EXPECT_GT(pngs, 0u);
    EXPECT_GT(jpegs, pngs);
}

// A client that holds a picture asks again with its validators and is told it has it; once the
// picture changes, the same question brings the new one.
TEST_F(ReferenceServerTest, PicturesAnswerNotModifiedUntilTheyChange) {
    constexpr const char* kPicture = "/PHPSellos/imagenes/sello-02.jpg";
    const auto first = client().Get(kPicture);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200);
    EXPECT_EQ(first->get_header_value("Cache-Control"), "public, max-age=86400");
    const std::string etag = first->get_header_value("ETag");
    const std::string lastModified = first->get_header_value("Last-Modified");
    ASSERT_EQ(etag.front(), '"');
    ASSERT_TRUE(lastModified.ends_with(" GMT")) << lastModified;
    const std::string otherEtag = client().Get("/PHPSellos/imagenes/sello-03.jpg")->get_header_value("ETag");
    ASSERT_NE(otherEtag, etag);

    struct Case {
        httplib::Headers headers;
        int status;
    };
    const std::vector<Case> cases = {
        {{{"If-None-Match", etag}}, 304},
        {{{"If-None-Match", "W/" + etag}}, 304},
        {{{"If-None-Match", otherEtag + ", " + etag}}, 304},
        {{{"If-None-Match", "*"}}, 304},
        {{{"If-None-Match", otherEtag}}, 200},
        {{{"If-None-Match", etag.substr(0, etag.size() - 1)}}, 200},  // a tag cut short
        {{{"If-Modified-Since", lastModified}}, 304},
        {{{"If-Modified-Since", "Thu, 01 Jan 1970 00:00:00 GMT"}}, 200},
        {{{"If-Modified-Since", "not a date"}}, 200},
        {{{"If-None-Match", otherEtag}, {"If-Modified-Since", lastModified}}, 200},  // the tag decides
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headers.begin()->second);
        const auto reply = client().Get(kPicture, c.headers);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
        EXPECT_EQ(reply->get_header_value("ETag"), etag);
        EXPECT_EQ(reply->body, c.status == 304 ? "" : first->body);
    }

    const std::string changed = "\xFF\xD8 a new picture under the old name";
    ASSERT_TRUE(CatalogueDatabase(catalogue(), server.baseUrl())
                    .addPicture("sello-02.jpg",
                                {"image/jpeg", std::vector<std::uint8_t>(changed.begin(), changed.end())}));
    for (const auto& headers :
         std::vector<httplib::Headers>{{{"If-None-Match", etag}}, {{"If-Modified-Since", lastModified}}}) {
        const auto reply = client().Get(kPicture, headers);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(reply->body, changed);
        EXPECT_NE(reply->get_header_value("ETag"), etag);
        EXPECT_NE(reply->get_header_value("Last-Modified"), lastModified);
    }
}

// A range of a picture, its head and the whole of it come from the same bytes with the same
// validators; a client that holds the picture hears "not modified" whatever range it asks for, and
// one that holds part of another version gets the whole picture.
TEST_F(ReferenceServerTest, PictureRangesAndHeadsCarryTheValidators) {
    constexpr const char* kPicture = "/PHPSellos/imagenes/sello-01.png";
    const auto whole = client().Get(kPicture);
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->status, 200);
    const std::string& bytes = whole->body;
    const std::string size = std::to_string(bytes.size());
    const std::string etag = whole->get_header_value("ETag");
    const std::string lastModified = whole->get_header_value("Last-Modified");
    const std::string part = bytes.substr(10, 10), partRange = "bytes 10-19/" + size;
    const std::string last = std::to_string(bytes.size() - 5) + "-" + std::to_string(bytes.size() - 1);

    struct Case {
        httplib::Headers headers;
        int status;
        std::string body;
        std::string contentRange;
    };
    const std::vector<Case> cases = {
        {{{"Range", "bytes=10-19"}}, 206, part, partRange},
        {{{"Range", "bytes=-5"}}, 206, bytes.substr(bytes.size() - 5), "bytes " + last + "/" + size},
        {{{"Range", "bytes=" + size + "-"}}, 200, bytes, ""},  // holds no byte of it: the whole picture
        {{{"Range", "bytes=10-19"}, {"If-None-Match", etag}}, 304, "", ""},
        {{{"Range", "bytes=10-19"}, {"If-None-Match", "\"other\""}}, 206, part, partRange},
        // The rest of the picture the client holds part of, and only of that one.
        {{{"Range", "bytes=10-19"}, {"If-Range", etag}}, 206, part, partRange},
        {{{"Range", "bytes=10-19"}, {"If-Range", lastModified}}, 206, part, partRange},
        {{{"Range", "bytes=10-19"}, {"If-Range", "\"other\""}}, 200, bytes, ""},
        {{{"Range", "bytes=10-19"}, {"If-Range", "W/" + etag}}, 200, bytes, ""},  // a weak tag never holds
        {{{"Range", "bytes=10-19"}, {"If-Range", "Thu, 01 Jan 1970 00:00:00 GMT"}}, 200, bytes, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headers.begin()->second);
        const auto reply = client().Get(kPicture, c.headers);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, c.status);
        EXPECT_EQ(reply->body, c.body);
        EXPECT_EQ(reply->get_header_value("Content-Range"), c.contentRange);
        EXPECT_EQ(reply->get_header_value("ETag"), etag);
        EXPECT_EQ(reply->get_header_value("Cache-Control"), "public, max-age=86400");
    }
    const auto head = client().Head(kPicture);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("Content-Length"), size);
    EXPECT_EQ(head->get_header_value("ETag"), etag);
    EXPECT_EQ(head->body, "");

    // Many replies at once send the same kept bytes.
    std::vector<std::thread> clients;
    std::atomic<int> same{0};
    for (int i = 0; i < 8; ++i) {
        clients.emplace_back([&] {
            auto c = client();
            for (int n = 0; n < 10; ++n) {
                const auto reply = c.Get(kPicture);
                if (reply && reply->status == 200 && reply->body == bytes) ++same;
            }
        });
    }
    for (auto& thread : clients) thread.join();
    EXPECT_EQ(same, 80);
}

TEST_F(ReferenceServerTest, StoresContactMessagesExactly) {
    const std::string nombre = "José \"Pepe\" O'Brien";
    const std::string mail = "pepe@example.es";
    // Mixes characters with a meaning in SQL, in form encoding and in the semicolon-separated
    // replies, along with a line break, a tab and a four-byte emoji. All must come back from the
    // table unchanged.
    const std::string mensaje = "¡Hola! 100% de acuerdo; 'comillas' y \"dobles\"\n' OR 1=1 --\t€ 🎉";
    const auto reply =
        client().Post(kContact, httplib::Params{{"nombre", nombre}, {"mail", mail}, {"mensaje", mensaje}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // Fields left out of the form are stored as empty strings, and the message is still accepted.
    const auto onlyMessage = client().Post(kContact, httplib::Params{{"mensaje", "Solo texto"}});
    ASSERT_TRUE(onlyMessage);
    EXPECT_EQ(onlyMessage->status, 200);

    // Reads the database file while the server is still running, so the messages must be stored by
    // the time the replies arrive.
    const auto rows = sqliteRows(
        catalogue(), "SELECT nombre, mail, mensaje, received_at FROM contact_messages ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], nombre);
    EXPECT_EQ(rows[0][1], mail);
    EXPECT_EQ(rows[0][2], mensaje);
    EXPECT_FALSE(rows[0][3].empty());
    // The time of receipt cannot be predicted, so the row is compared with its own value there.
    EXPECT_EQ(rows[1], (testing::Row{"", "", "Solo texto", rows[1][3]}));
}

TEST_F(ReferenceServerTest, StoresALongContactMessageWhole) {
    // Grows in whole lines to at least 200000 bytes. The accents make the encoded body longer
    // still, as each of their bytes becomes three characters.
    std::string mensaje;
    while (mensaje.size() < 200000) mensaje += "Una línea más del mensaje, con acentos: ñ á é.\n";
    const auto reply =
        client().Post(kContact, httplib::Params{{"nombre", "Ana"}, {"mail", ""}, {"mensaje", mensaje}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    const auto rows = sqliteRows(catalogue(), "SELECT mensaje FROM contact_messages");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], mensaje);
}

TEST_F(ReferenceServerTest, ServesBundlesFromTheContentFolder) {
    const auto reply = client().Get(std::string(kAssets) + "luna.bundle");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->get_header_value("Content-Type"), "application/octet-stream");
    EXPECT_EQ(reply->body, bundleBytes);
}

TEST_F(ReferenceServerTest, RefusesEveryPathOutsideTheContentFolder) {
    const std::string assets = kAssets;
    // The parent folder is tried plain, with encoded dots, slashes and a backslash; then come
    // absolute paths, a hidden file that does lie in the folder, and names that are no file. In
    // "luna.bundle%00.txt" a C string would end at the zero byte and name a real bundle. The last
    // two aim at the pictures.
    for (const std::string& path : std::vector<std::string>{
             assets + "../secret.txt", assets + "..%2Fsecret.txt", assets + "%2E%2E%2Fsecret.txt",
             assets + "..%5Csecret.txt", assets + "%2E%2E/secret.txt", assets + "/etc/passwd",
             assets + "%2Fetc%2Fpasswd", assets + ".hidden", assets + "..", assets + ".", assets + "",
             assets + "missing.bundle", assets + "luna.bundle%00.txt",
             "/PHPSellos/imagenes/..%2F..%2Fsecret.txt", "/PHPSellos/imagenes/sello-99.jpg"}) {
        const auto reply = client().Get(path);
        ASSERT_TRUE(reply) << path;
        EXPECT_EQ(reply->status, 404) << path;
        EXPECT_EQ(reply->body.find("secret"), std::string::npos) << path;
    }
}

TEST_F(ReferenceServerTest, AnswersOtherPathsAndMethodsWith404) {
    // Each address answers to one method: the search path exists for POST but not GET, and a
    // bundle for GET but not POST.
    EXPECT_EQ(client().Get("/index.php")->status, 404);
    EXPECT_EQ(client().Get(kSearch)->status, 404);
    EXPECT_EQ(
        client().Post("/PHPSellos/Otro.php5", "Nombre=2019", "application/x-www-form-urlencoded")->status,
        404);
    EXPECT_EQ(client().Post(std::string(kAssets) + "luna.bundle", "", "text/plain")->status, 404);
}

TEST_F(ReferenceServerTest, RefusesAnOversizedBody) {
    // With the 7 characters of the field name, the body is 8 bytes past the limit.
    const std::string body = "Nombre=" + std::string(ReferenceServer::kMaxBodyBytes + 1, 'a');
    const auto reply = client().Post(kSearch, body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(reply) << httplib::to_string(reply.error());
    EXPECT_EQ(reply->status, 413);
    EXPECT_EQ(search("2019")->status, 200);  // and goes on serving
}

TEST_F(ReferenceServerTest, ALongSearchTextFindsNothing) {
    // Far longer than a catalogue entry but within the body limit, so it is an ordinary search
    // without a match.
    const auto reply = search(std::string(200000, 'a'));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, "4;");
}

TEST_F(ReferenceServerTest, CountsRequests) {
    const std::size_t before = server.requestCount();
    search("2019");
    // An unknown path is counted like any other request.
    client().Get("/nothing");
    EXPECT_EQ(server.requestCount(), before + 2);
}

TEST_F(ReferenceServerTest, ServesSeveralClientsAtOnce) {
    // Taken before the threads start, as the answer that each of the 90 concurrent searches must
    // repeat.
    const std::string expected = search("2019")->body;
    std::vector<std::thread> clients;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 6; ++t) {
        clients.emplace_back([&] {
            for (int i = 0; i < 15; ++i) {
                const auto reply = search("2019");
                // Threads only count mismatches, a failed request included; the check is made
                // after all have been joined.
                if (!reply || reply->body != expected) ++wrong;
            }
        });
    }
    for (auto& c : clients) c.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(ReferenceServerTest, ReportsAPortThatIsTaken) {
    // Same catalogue and content as the running server, with its port as well, so the start must
    // fail on the port.
    ServerOptions second = options();
    second.port = server.port();
    ReferenceServer other(second);
    auto started = other.start();
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().message,
              "cannot start the server: port " + std::to_string(server.port()) + " is already in use");
    EXPECT_EQ(search("Catedral")->status, 200);  // the first one is untouched
}

TEST_F(ReferenceServerTest, KeepsTheCatalogueBetweenRuns) {
    ASSERT_TRUE(
        client().Post(kContact, httplib::Params{{"nombre", "Ana"}, {"mail", ""}, {"mensaje", "Uno"}}));
    // Stopped first so that the row is deleted while no server is using the catalogue.
    server.stop();
    sqliteRows(catalogue(), "DELETE FROM stamps WHERE nombre = 'Catedral de Valdoria'");
    ASSERT_TRUE(succeeded(server.start()));
    // "Catedral" finds one record in a new catalogue. Finding none now proves that an existing
    // file is not filled again at start.
    EXPECT_EQ(search("Catedral")->body, "4;");  // not created again
    EXPECT_EQ(sqliteRows(catalogue(), "SELECT mensaje FROM contact_messages").size(), 1u);
}

TEST(ReferenceServerLifecycleTest, StartsAndStopsRepeatedly) {
    ::TemporaryFolder folder;
    ReferenceServer server({.catalogue = folder.path() / "catalogue.sqlite", .content = folder.path()});
    server.stop();  // before any start: nothing to do
    int fixedPort = 0;
    for (int round = 0; round < 20; ++round) {
        // The same object is started again after each stop, so a stop must leave it ready for
        // another start.
        ASSERT_TRUE(succeeded(server.start()));
        EXPECT_FALSE(server.start());  // once running, a second start is refused
        // Every other round stops a server that has not been sent a request, so both kinds of
        // shutdown are covered.
        if (round % 2 == 0) {
            httplib::Client client("127.0.0.1", server.port());
            ASSERT_TRUE(client.Post(kSearch, httplib::Params{{"Nombre", "2019"}})) << round;
        }
        fixedPort = server.port();
        server.stop();
        // A second stop in a row must do nothing, like the one before the first start.
        server.stop();
    }
    // The last port is free again at once.
    ReferenceServer again({.catalogue = folder.path() / "catalogue.sqlite", .port = fixedPort});
    ASSERT_TRUE(succeeded(again.start()));
    EXPECT_EQ(again.port(), fixedPort);
    EXPECT_EQ(again.baseUrl(), "http://127.0.0.1:" + std::to_string(fixedPort) + "/");
}

TEST(ReferenceServerLifecycleTest, ReportsABadCatalogueAndFreesThePort) {
    ::TemporaryFolder folder;
    const auto file = folder.path() / "broken.sqlite";
    // As long as a small database but without the SQLite header, so it cannot be read as one.
    writeFile(file, std::string(4096, '\x7f'));
    ReferenceServer server({.catalogue = file});
    auto started = server.start();
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().message.rfind("cannot start the server: ", 0), 0u) << started.error().message;
    // The message must name the file, so that whoever starts the server knows which catalogue is
    // bad.
    EXPECT_NE(started.error().message.find(file.string()), std::string::npos) << started.error().message;

    // Started with the same port setting while the failed server object still exists, so its
    // failed start must not keep anything that blocks this one.
    ReferenceServer good({.catalogue = folder.path() / "good.sqlite"});
    ASSERT_TRUE(succeeded(good.start()));
}

}  // namespace
}  // namespace tarvena

namespace tarvena {
namespace {

TEST_F(ReferenceServerTest, ItsOwnAddressAnswersWithAPageThatSaysWhatItServes) {
    auto reply = client().Get("/");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(reply->body.find("Tarvena reference server"), std::string::npos);
    EXPECT_NE(reply->body.find("BuscarSellos_02.php5"), std::string::npos);
    // The page belongs to the root alone; other unknown paths do not fall back to it.
    EXPECT_EQ(client().Get("/otra")->status, 404);
}

}  // namespace
}  // namespace tarvena
