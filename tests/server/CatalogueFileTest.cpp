/*
 * Checks which files are accepted as a catalogue, what opening one writes into it, and how it
 * behaves under a storage fault and under many threads. The helpers work from outside the class:
 * executeOn prepares or alters a file over its own connection, refusal tries to open it and turns
 * the exception into text, and sqliteRows reads what the file then holds. A file has to be
 * prepared before it is opened, because the constructor is what refuses it. The last two tests
 * keep the catalogue in use instead, one through the HTTP server.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <atomic>
#include <fstream>
#include <set>
#include <thread>

#include "server/CatalogueDatabase.h"
#include "server/CatalogueMigrations.h"
#include "server/DatabaseError.h"
#include "server/ReferenceServer.h"
#include "server/SqliteCatalogueStore.h"
#include "tests/server/SqliteRows.h"
#include "tests/support/ResultOf.h"
#include "tests/support/TemporaryFolder.h"

namespace tarvena {
namespace {

using testing::sqliteRows;

constexpr const char* kBase = "http://127.0.0.1:9999/";

// Runs several statements on a file, as another program would.
void executeOn(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // Opening creates the file if there is none. A failed ASSERT leaves only this function; the
    // calling test goes on.
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // The message is copied and the connection closed before the result is checked, since a
    // failing ASSERT returns at once.
    const std::string text = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK) << text;
}

// The reason the catalogue was refused, or "" when it opened.
std::string refusal(const std::filesystem::path& file) {
    try {
        // The catalogue is closed again on return, so the caller can inspect the file afterwards.
        CatalogueDatabase catalogue(file.string(), kBase);
        return "";
    } catch (const DatabaseError& error) {
        return error.what();
    }
}

// The members are public because the lambdas in the case table reach them through a
// CatalogueFileTest reference, which protected access would not allow from a test's derived class.
class CatalogueFileTest : public ::testing::Test {
public:
    std::filesystem::path file() const { return folder.path() / "catalogue.sqlite"; }
    void makeCatalogue() { CatalogueDatabase(file().string(), kBase); }

    ::TemporaryFolder folder;
};

TEST_F(CatalogueFileTest, OpensOnlyACatalogueThisProgramMade) {
    struct Case {
        const char* what;
        std::function<void(CatalogueFileTest&)> make;
        const char* reason;
    };
    for (const Case& c : std::vector<Case>{
             {"another program's database",
              [](CatalogueFileTest& t) { executeOn(t.file(), "CREATE TABLE notes (text TEXT);"); },
              "not a stamp catalogue"},
             {"a catalogue's tables under another application id",
              [](CatalogueFileTest& t) {
                  // The schema and its version are right here, so only the id can be the cause.
                  // The expected reason shows it in hexadecimal: 1234 is 0x4d2.
                  executeOn(t.file(), std::string(catalogueMigrations().front().sqlite) +
                                          "PRAGMA user_version = 1; PRAGMA application_id = 1234;");
              },
              "application id 0x4d2"},
             {"an empty database of a later schema",
              [](CatalogueFileTest& t) { executeOn(t.file(), "PRAGMA user_version = 7;"); },
              "not a stamp catalogue"},
             {"a catalogue of a newer version of this program",
              [](CatalogueFileTest& t) {
                  // A genuine catalogue is made first and only its version raised, so nothing else
                  // about it is foreign.
                  t.makeCatalogue();
                  executeOn(t.file(), "PRAGMA user_version = 99;");
              },
              "newer version"},
         }) {
        SCOPED_TRACE(c.what);
        // All cases use the same path, so the file of the previous one has to go first.
        std::filesystem::remove(file());
        c.make(*this);
        // SQLite keeps no SQL text for the indexes it creates itself, hence the coalesce.
        const auto before = sqliteRows(file(), "SELECT type, name, coalesce(sql, '') FROM sqlite_schema");
        const std::string reason = refusal(file());
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_NE(reason.find(file().string()), std::string::npos) << reason;
        // Nothing was added to the file.
        EXPECT_EQ(sqliteRows(file(), "SELECT type, name, coalesce(sql, '') FROM sqlite_schema"), before);
    }
}

TEST_F(CatalogueFileTest, MarksANewCatalogueAndTakesOneFromBeforeTheMark) {
    makeCatalogue();
    EXPECT_EQ(sqliteRows(file(), "PRAGMA application_id")[0][0],
              std::to_string(SqliteCatalogueStore::kApplicationId));
    EXPECT_EQ(sqliteRows(file(), "PRAGMA user_version")[0][0], std::to_string(latestCatalogueVersion()));
    // WAL mode is recorded in the file, so this separate connection sees what the catalogue set.
    EXPECT_EQ(sqliteRows(file(), "PRAGMA journal_mode")[0][0], "wal");

    // A catalogue written before catalogues carried the application id: the same schema at version 1.
    const auto earlier = folder.path() / "earlier.sqlite";
    executeOn(earlier, std::string(catalogueMigrations().front().sqlite) +
                           "INSERT INTO stamps (nombre, tema, year, picture, descripcion, tarifa) "
                           "VALUES ('Sello antiguo', 'Historia', '1990', '', 'Uno de antes.', 'A');"
                           "PRAGMA user_version = 1;");
    CatalogueDatabase catalogue(earlier.string(), kBase);
    // The empty picture stays an empty field between the year and the description, not a link made
    // of the bare base address.
    EXPECT_EQ(catalogue.searchReply("antiguo"), "1;Sello antiguo;Historia;1990;;Uno de antes.;A;");
    EXPECT_EQ(sqliteRows(earlier, "PRAGMA application_id")[0][0],
              std::to_string(SqliteCatalogueStore::kApplicationId));
}

TEST_F(CatalogueFileTest, RefusesADamagedCatalogueAtStart) {
    makeCatalogue();
    const auto size = std::filesystem::file_size(file());
    ASSERT_GT(size, 16 * 4096u);
    {
        // Whole pages past the first few overwritten, as a bad disk block would leave them.
        std::fstream bytes(file(), std::ios::in | std::ios::out | std::ios::binary);
        const std::string garbage(3 * 4096, '\x55');
        // Rounds the middle down to a multiple of 4096. With 21 pages, 86016 / 2 = 43008 becomes
        // 40960, and pages 10 to 12, counted from 0, are overwritten.
        bytes.seekp(static_cast<std::streamoff>(size / 2 / 4096 * 4096));
        bytes.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    const std::string reason = refusal(file());
    EXPECT_FALSE(reason.empty());
    EXPECT_NE(reason.find(file().string()), std::string::npos) << reason;
}

TEST_F(CatalogueFileTest, AStorageFaultIsAServerErrorNotAMissingPicture) {
    ReferenceServer server({.catalogue = file()});
    ASSERT_TRUE(succeeded(server.start()));
    httplib::Client client("127.0.0.1", server.port());
    // The same picture is served before the table is dropped, so the later 500 can come only from
    // the drop.
    ASSERT_EQ(client.Get("/PHPSellos/imagenes/sello-02.jpg")->status, 200);
    EXPECT_EQ(client.Get("/PHPSellos/imagenes/sello-99.jpg")->status, 404);
    sqliteRows(file(), "DROP TABLE pictures");
    const auto reply = client.Get("/PHPSellos/imagenes/sello-02.jpg");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 500);
    EXPECT_EQ(reply->body, "");
}

// Messages that arrive together are committed together; each is still stored once and whole.
TEST_F(CatalogueFileTest, MessagesFromManyThreadsAreEachStoredOnceAndWhole) {
    CatalogueDatabase catalogue(file().string(), kBase);
    std::vector<std::thread> senders;
    std::atomic<int> refused{0};
    for (int t = 0; t < 40; ++t) {
        // The thread number is captured by value because the loop goes on changing it. The rest is
        // shared by reference and outlives the threads, which are joined below.
        senders.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                // Numbers the messages 0 to 999 without repeats, and the length of the text
                // follows from the number: thread 2, message 3 sends mail "53" with 153
                // characters.
                const std::string mail = std::to_string(t * 25 + i);
                if (!catalogue.storeContact("Ana", mail, std::string(100 + t * 25 + i, 'm'))) ++refused;
            }
        });
    }
    for (auto& sender : senders) sender.join();
    EXPECT_EQ(refused.load(), 0);
    const auto rows = sqliteRows(file(), "SELECT mail, length(mensaje) FROM contact_messages ORDER BY id");
    ASSERT_EQ(rows.size(), 1000u);
    std::set<std::string> mails;
    for (const auto& row : rows) {
        EXPECT_TRUE(mails.insert(row[0]).second) << row[0];
        // Mail and length must still belong together, so a text cut short or stored with another
        // sender's mail shows up here.
        EXPECT_EQ(std::stoi(row[1]), 100 + std::stoi(row[0])) << row[0];
    }
}

}  // namespace
}  // namespace tarvena
