/*
 * Runs the whole deployment on this machine and compares it with the program on its own. The
 * fixture starts a PostgreSQL cluster, exports the static content, starts two servers on one
 * database and puts nginx in front. The tests then play scenarios through it, compare the SQLite
 * and PostgreSQL stores, check nginx's replies and kill a server under load. The start order
 * matters, as later steps use what earlier ones made. Tests that write stamps, pictures or many
 * messages use databases of their own, so the shared catalogue is left to the scenarios.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>

#include <atomic>
#include <future>
#include <mutex>
#include <set>

#include "server/CatalogueDatabase.h"
#include "tests/deploy/LoopbackServers.h"
#include "tests/server/SqliteRows.h"
#include "tests/support/TemporaryFolder.h"

namespace tarvena {
namespace {

using namespace testing;

constexpr const char* kEmbeddedAddress = "http://127.0.0.1:8731/";

// The search goes on behind the inserted text, so a replacement that contains the pattern is not
// matched again: a to aa turns aXa into aaXaa. The pattern must not be empty, since an empty one
// matches at every position.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

struct ProgramRun {
    int status;
    std::string out, err;
};

// Waits for the program to end, then reads back what it wrote. The output files are called after
// name, so runs that overlap in time need different names.
ProgramRun runProgram(const std::filesystem::path& folder, const std::string& name,
                      const std::vector<std::string>& args) {
    std::vector<std::string> argv = {TARVENA_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess program(argv, folder / (name + ".out"), folder / (name + ".err"));
    const int status = program.wait();
    return {status, readText(folder / (name + ".out")), readText(folder / (name + ".err"))};
}

// One PostgreSQL cluster, the content exported from it, two `tarvena serve` processes on it and
// nginx in front of them, shared by the tests below. Set up once; a server that cannot start skips them.
class DeployTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = std::make_unique<TemporaryFolder>();
        // nginx's workers and the database server run as other users, and read in here.
        std::filesystem::permissions(folder->path(), std::filesystem::perms::all &
                                                         ~std::filesystem::perms::others_write &
                                                         ~std::filesystem::perms::group_write);
        // Fills whyNot when it gives nothing. Here and at the later steps an early return leaves
        // front empty, which is what SetUp() looks at.
        cluster = PostgresCluster::start(folder->path() / "postgres", whyNot);
        if (!cluster) return;
        catalogue = cluster->createDatabase("tarvena");
        const auto content = std::filesystem::path(TARVENA_BINARY_DIR) / "content";
        const auto exported = runProgram(folder->path(), "export",
                                         {"export-content", (folder->path() / "site").string(), "--catalogue",
                                          catalogue, "--content", content.string()});
        if (exported.status != 0) {
            whyNot = "tarvena export-content failed: " + exported.err;
            return;
        }
        // Chosen before nginx runs, because the servers must be told their public address when
        // they start, and nginx in turn needs their ports.
        const int frontPort = freePort();
        const std::string frontUrl = fmt::format("http://127.0.0.1:{}/", frontPort);
        std::vector<int> backends;
        for (const char* name : {"serve-a", "serve-b"}) {
            auto serve = ServeProcess::start(
                folder->path(), name,
                {"--catalogue", catalogue, "--content", content.string(), "--public-url", frontUrl}, whyNot);
            if (!serve) return;
            backends.push_back(serve->port());
            serves.push_back(std::move(serve));
        }
        front =
            NginxFront::start(folder->path() / "nginx", frontPort, folder->path() / "site", backends, whyNot);
    }

    // Takes down users before what they use: nginx, the servers, the database, and last the folder
    // with their files. After a setup that stopped early, resetting the empty pointers does
    // nothing.
    static void TearDownTestSuite() {
        front.reset();
        serves.clear();
        cluster.reset();
        folder.reset();
    }

    void SetUp() override {
        if (!front) GTEST_SKIP() << whyNot;
    }

    static inline std::unique_ptr<TemporaryFolder> folder;
    static inline std::unique_ptr<PostgresCluster> cluster;
    static inline std::string catalogue;
    static inline std::vector<std::unique_ptr<ServeProcess>> serves;
    static inline std::unique_ptr<NginxFront> front;
    static inline std::string whyNot;
};

TEST_F(DeployTest, TheAppPlaysUnchangedThroughNginxAndPostgres) {
    // The scenario and the place it runs in make up both the data folder and the output names, so
    // the two runs of a scenario can go on at the same time without sharing state.
    const auto run = [](const std::string& scenario, const std::string& where,
                        std::vector<std::string> extra) {
        std::vector<std::string> args = {"play", std::string(TARVENA_SOURCE_DIR) + "/scenarios/" + scenario,
                                         "--data", (folder->path() / (scenario + "-" + where)).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return runProgram(folder->path(), scenario + "-" + where, args);
    };
    // Each scenario comes with a piece of text its output must contain, so that two runs that both
    // did nothing cannot pass as equal.
    const std::vector<std::pair<std::string, std::string>> scenarios = {
        {"search.scn", "text NombreFila \"Faro de Punta Brava\""},
        {"contact.scn", "PHPSellos/Contact.php5"},
        {"moon.scn", "create ContenidoLuna(Clone)"}};
    for (const auto& [scenario, shown] : scenarios) {
        SCOPED_TRACE(scenario);
        auto embedded = std::async(std::launch::async, run, scenario, "embedded", std::vector<std::string>{});
        auto deployed = std::async(std::launch::async, run, scenario, "deployed",
                                   std::vector<std::string>{"--server", front->url()});
        const ProgramRun alone = embedded.get();
        const ProgramRun behind = deployed.get();
        ASSERT_EQ(alone.status, 0) << alone.err;
        ASSERT_EQ(behind.status, 0) << behind.err;
        // The output must name nginx's address, which shows that the run was pointed at it. The
        // comparison further down first turns that address into the embedded one, so any other
        // difference fails.
        EXPECT_NE(behind.out.find(front->url()), std::string::npos) << behind.out;
        EXPECT_NE(behind.out.find(shown), std::string::npos) << behind.out;
        EXPECT_EQ(replaced(behind.out, front->url(), kEmbeddedAddress), alone.out);
        EXPECT_EQ(behind.out.find("Error en"), std::string::npos) << behind.out;
    }
    // The message went through nginx to one of the servers and into PostgreSQL.
    const auto messages = postgresRows(catalogue, "SELECT nombre, mail FROM contact_messages");
    // One row, from the deployed run of contact.scn; the run without --server must leave nothing
    // in this database.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], (Row{"Ana Pérez", "ana@correo.example"}));
}

TEST_F(DeployTest, BothStoresGiveTheSameAnswers) {
    const auto sqliteFile = folder->path() / "answers.sqlite";
    CatalogueDatabase inSqlite(sqliteFile.string(), kEmbeddedAddress);
    CatalogueDatabase inPostgres(cluster->createDatabase("answers"), kEmbeddedAddress);
    for (auto* store : {&inSqlite, &inPostgres}) {
        // These stamps hold what a pattern search could trip over: accented capitals, the LIKE
        // wildcards % and _, a backslash, and a name made of words that could also match a theme
        // and a year.
        for (const CatalogueStamp& stamp : std::vector<CatalogueStamp>{
                 {"ÁGUILA real", "Fauna", "2030", "aguila.jpg", "Mayúsculas fuera del ASCII.", "A"},
                 {"100% lana_merina", "Textil", "2031", "", "Los comodines literales.", "B"},
                 {"Barra \\ invertida", "Signos", "2032", "barra.png", "", "C"},
                 {"Fauna de 2019", "Recuerdos", "1990", "", "El nombre oculta tema y año.", "A"},
             }) {
            ASSERT_TRUE(store->addStamp(stamp));
        }
    }
    // The replies are compared with each other, not with a fixed answer, so the stores must agree
    // even on texts that find nothing. Upper and lower case, accents, bare wildcards, a single
    // space and the empty text are where two databases can easily differ.
    for (const char* text : {"2019",
                             "Faro",
                             "faro",
                             "FARO",
                             "fAUNA",
                             "águila",
                             "Águila",
                             "ÁGUILA",
                             "aguila",
                             "a",
                             "%",
                             "_",
                             "100%",
                             "lana_",
                             "\\",
                             "Barra \\",
                             "de l",
                             " ",
                             "Z",
                             "1",
                             "",
                             "2030",
                             "Arquitectura",
                             "arquitectura",
                             "Ñ",
                             "ñ",
                             "sello-01.png",
                             "Recuerdos",
                             "1990",
                             "Fauna de 2019 y"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(inPostgres.searchReply(text), inSqlite.searchReply(text));
    }
    EXPECT_EQ(inPostgres.searchReply(std::string(60000, 'a')), inSqlite.searchReply(std::string(60000, 'a')));
    EXPECT_EQ(inPostgres.pictureNames(), inSqlite.pictureNames());
    for (const auto& name : inSqlite.pictureNames())
        EXPECT_EQ(inPostgres.picture(name)->bytes, inSqlite.picture(name)->bytes);
    // Loading the sample again leaves the same catalogue in both.
    ASSERT_TRUE(inPostgres.loadSampleCatalogue());
    ASSERT_TRUE(inSqlite.loadSampleCatalogue());
    for (const char* text : {"2019", "Navidad", "ÁGUILA"})
        EXPECT_EQ(inPostgres.searchReply(text), inSqlite.searchReply(text));
}

// A server keeps the pictures it serves for as long as their revision stays: it must change with
// every write of a picture, whether this catalogue or another process made it, and only then.
TEST_F(DeployTest, BothStoresGiveAPictureANewRevisionWithEveryWrite) {
    const auto sqliteFile = (folder->path() / "revisions.sqlite").string();
    const std::string postgresUri = cluster->createDatabase("revisions");
    for (const std::string& location : {sqliteFile, postgresUri}) {
        SCOPED_TRACE(location);
        // Two objects on one location act as two processes: each has to notice the other's writes
        // through the database.
        CatalogueDatabase thisProcess(location, kEmbeddedAddress);
        CatalogueDatabase otherProcess(location, kEmbeddedAddress);
        const std::string first = thisProcess.pictureRevision("sello-02.jpg");
        EXPECT_EQ(thisProcess.pictureRevision("sello-02.jpg"), first);
        // A picture that does not exist has a revision as well, and it must change once the
        // picture is there.
        const std::string missing = thisProcess.pictureRevision("nueva.jpg");

        const StampPicture changed{"image/jpeg", {0xFF, 0xD8, 1, 2, 3}};
        ASSERT_TRUE(thisProcess.addPicture("sello-02.jpg", changed));
        const std::string second = thisProcess.pictureRevision("sello-02.jpg");
        EXPECT_NE(second, first);
        // Writes the same bytes once more. The revision must still change, so it has to follow the
        // writes and cannot be derived from the content alone.
        ASSERT_TRUE(otherProcess.addPicture("sello-02.jpg", changed));
        const std::string third = thisProcess.pictureRevision("sello-02.jpg");
        EXPECT_NE(third, second);
        ASSERT_TRUE(otherProcess.addPicture("nueva.jpg", changed));
        EXPECT_NE(thisProcess.pictureRevision("nueva.jpg"), missing);
    }
}

TEST_F(DeployTest, NginxServesOnlyTheLayoutWithValidators) {
    httplib::Client client("127.0.0.1", front->port());
    const auto bundle = client.Get("/tarvena/Assets/Android/luna.bundle");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->status, 200);
    EXPECT_FALSE(bundle->get_header_value("ETag").empty());
    EXPECT_EQ(bundle->get_header_value("Cache-Control"), "public, no-cache");
    // no-cache lets a client keep the bundle but makes it ask before each use; sending the ETag
    // back must then give 304, which spares the transfer.
    const auto again = client.Get("/tarvena/Assets/Android/luna.bundle",
                                  {{"If-None-Match", bundle->get_header_value("ETag")}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);
    const auto picture = client.Get("/PHPSellos/imagenes/sello-02.jpg");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/jpeg");
    // Pictures may be kept for 86400 seconds, one day, without asking.
    EXPECT_EQ(picture->get_header_value("Cache-Control"), "public, max-age=86400");
    // None of these may be served: folders, nginx's own configuration, directly or by way of .., a
    // json file beside the bundle, and another script name.
    for (const char* path :
         {"/", "/conf/nginx.conf", "/tarvena/Assets/Android/", "/tarvena/Assets/Android/luna.json",
          "/PHPSellos/imagenes/../../conf/nginx.conf", "/PHPSellos/Otro.php5"}) {
        const auto reply = client.Get(path);
        ASSERT_TRUE(reply) << path;
        EXPECT_GE(reply->status, 400) << path;
    }
}

// Messages posted by many clients at once while the server is killed: every message answered "1"
// is stored, whole; none is stored twice.
TEST_F(DeployTest, AKilledServerLosesNoMessageItAnswered) {
    // rows reads the store directly, so the check after the kill needs no running server.
    struct Store {
        std::string name, location;
        std::function<std::vector<Row>()> rows;
    };
    const auto sqliteFile = folder->path() / "killed.sqlite";
    const std::string postgres = cluster->createDatabase("killed");
    const std::string query = "SELECT mail, mensaje FROM contact_messages";
    for (const Store& store :
         std::vector<Store>{{"sqlite", sqliteFile.string(), [&] { return sqliteRows(sqliteFile, query); }},
                            {"postgresql", postgres, [&] { return postgresRows(postgres, query); }}}) {
        SCOPED_TRACE(store.name);
        std::string why;
        auto serve =
            ServeProcess::start(folder->path(), "killed-" + store.name, {"--catalogue", store.location}, why);
        ASSERT_TRUE(serve) << why;
        std::mutex mutex;
        std::set<std::string> answered;
        std::atomic<int> next{0};
        std::vector<std::thread> clients;
        for (int c = 0; c < 20; ++c) {
            clients.emplace_back([&] {
                httplib::Client client("127.0.0.1", serve->port());
                client.set_connection_timeout(1, 0);
                // The atomic counter hands out each number once, so no two clients post the same
                // mail address. After the kill the posts fail and the remaining numbers are used
                // up, which ends the loop.
                for (int i = next++; i < 400; i = next++) {
                    const std::string mail = fmt::format("{}@example.es", i);
                    // The text follows from the number: message 27 is 2000 times b. A stored row
                    // can thus be checked from its mail address alone, and a half-written one
                    // would show.
                    const auto reply = client.Post(
                        "/PHPSellos/Contact.php5",
                        httplib::Params{
                            {"nombre", "Ana"}, {"mail", mail}, {"mensaje", std::string(2000, 'a' + i % 26)}});
                    // A message counts as answered only when its client has read the reply. The
                    // set is shared by the 20 threads, hence the lock.
                    if (reply && reply->body == "1") {
                        std::lock_guard lock(mutex);
                        answered.insert(mail);
                    }
                }
            });
        }
        while (next < 150) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // With 150 numbers handed out, at most 20 are still in work, so at least 130 posts have
        // returned while others may be under way. SIGKILL leaves the server no chance to finish or
        // flush anything.
        serve->process().signal(SIGKILL);
        // After the joins no thread touches answered, so it is read without the lock.
        for (auto& client : clients) client.join();
        ASSERT_GT(answered.size(), 50u);
        std::set<std::string> stored;
        for (const Row& row : store.rows()) {
            EXPECT_TRUE(stored.insert(row[0]).second) << row[0] << " stored twice";
            // std::stoi stops at the @, so the address of message 27 gives 27.
            const int i = std::stoi(row[0]);
            EXPECT_EQ(row[1], std::string(2000, 'a' + i % 26)) << row[0];
        }
        // Checked in one direction only: a message may be stored without an answer, when the kill
        // falls between the commit and the reply.
        for (const auto& mail : answered) EXPECT_TRUE(stored.count(mail)) << mail << " answered but lost";
    }
}

}  // namespace
}  // namespace tarvena
