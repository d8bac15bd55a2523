/*
 * Exercises the stamp catalogue against an SQLite file in a temporary folder. Opening
 * CatalogueDatabase where no file exists fills it with the sample stamps, so the tests search
 * known data without a setup step. A reply is text cut by semicolons: a status, six fields for
 * each stamp found, and an empty piece after the last semicolon, which replyFields splits apart.
 * To plant a row, drop a table or read stored messages, a test runs SQL on the same file through
 * sqliteRows.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "server/CatalogueDatabase.h"
#include "server/DatabaseError.h"
#include "server/SampleCatalogue.h"
#include "tests/server/ReplyFields.h"
#include "tests/server/SqliteRows.h"
#include "tests/support/TemporaryFolder.h"

namespace tarvena {
namespace {

using testing::replyFields;
using testing::sqliteRows;

constexpr const char* kBase = "http://127.0.0.1:9999/";

class CatalogueDatabaseTest : public ::testing::Test {
protected:
    // The path is the same on each call, so a test can close the catalogue, open it again or reach
    // it with plain SQL.
    std::filesystem::path file() const { return folder.path() / "catalogue.sqlite"; }

    ::TemporaryFolder folder;
};

// The status tells which search matched: 1 for name, 2 for topic, 3 for year, 4 for none of them.
struct SearchCase {
    std::string text;
    std::string status;
    std::size_t records;
};

TEST_F(CatalogueDatabaseTest, AnswersByNameThenTopicThenYear) {
    CatalogueDatabase catalogue(file(), kBase);
    const std::vector<SearchCase> cases = {
        {"Catedral", "1", 1},                        // name, also inside a longer name
        {"cATEDRAL de", "1", 1},                     // case does not matter
        {"Valdoria", "1", 2},    {"fauna", "2", 6},  // topic, when no name holds the text
        {"Navidad", "2", 6},     {"2019", "3", 7},   // year, exactly
        {"201", "4", 0},                             // a year is not matched in part
        {"Unicornio", "4", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto fields = replyFields(catalogue.searchReply(c.text));
        EXPECT_EQ(fields[0], c.status);
        // Status, six fields a record and the empty last piece: two records give 1 + 12 + 1 = 14,
        // none gives 2.
        ASSERT_EQ(fields.size(), 1 + 6 * c.records + 1);
        EXPECT_EQ(fields.back(), "");
    }
}

// One stamp that holds a topic and a year in its name: found by name, it hides every stamp that only
// the topic or the year would find; what only it matches by topic or year is still found that way.
TEST_F(CatalogueDatabaseTest, NameHidesTopicAndYearMatchesOfOtherStamps) {
    CatalogueDatabase catalogue(file(), kBase);
    // The values stand in the order nombre, tema, year, picture, descripcion, tarifa. In the
    // samples "fauna" finds six stamps by topic and "2019" seven by year; this name holds both
    // texts, so both searches now stop at status 1 with one record.
    ASSERT_TRUE(catalogue.addStamp({"Fauna de 2019", "Recuerdos", "1990", "", "Una hoja.", "A"}));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"fauna", "1;Fauna de 2019;"}, {"2019", "1;Fauna de 2019;"}, {"Recuerdos", "2;Fauna de 2019;"},
        {"1990", "3;Fauna de 2019;"},  {"Fauna de 2019 y", "4;"},
    };
    for (const auto& [text, reply] : cases) {
        SCOPED_TRACE(text);
        const std::string found = catalogue.searchReply(text);
        EXPECT_EQ(found.substr(0, reply.size()), reply);
        EXPECT_EQ(replyFields(found).size(), reply == "4;" ? 2u : 1 + 6 + 1);
    }
}

TEST_F(CatalogueDatabaseTest, ExactRepliesWithoutRecords) {
    CatalogueDatabase catalogue(file(), kBase);
    // Empty text has a status of its own instead of matching every name.
    EXPECT_EQ(catalogue.searchReply(""), "5;");
    EXPECT_EQ(catalogue.searchReply("1999"), "4;");
}

TEST_F(CatalogueDatabaseTest, RecordsCarryTheSixFieldsInOrder) {
    CatalogueDatabase catalogue(file(), kBase);
    const auto fields = replyFields(catalogue.searchReply("Catedral de Valdoria"));
    ASSERT_EQ(fields.size(), 8u);
    EXPECT_EQ(fields[0], "1");
    EXPECT_EQ(fields[1], "Catedral de Valdoria");
    EXPECT_EQ(fields[2], "Arquitectura");
    EXPECT_EQ(fields[3], "2019");
    EXPECT_EQ(fields[4], "http://127.0.0.1:9999/PHPSellos/imagenes/sello-01.png");
    EXPECT_EQ(fields[5], "Fachada gótica de la catedral al atardecer.");
    EXPECT_EQ(fields[6], "A");

    const std::set<std::string> tariffs = {"A", "A2", "B", "C", "Z"};
    const auto byYear = replyFields(catalogue.searchReply("2019"));
    // Steps from one record's name to the next: 1, 7, 13 and so on. Seven records make 44 pieces,
    // so the last start is 37; the bound keeps the empty last piece from being taken for a record.
    for (std::size_t first = 1; first + 6 < byYear.size(); first += 6) {
        EXPECT_FALSE(byYear[first].empty());
        EXPECT_EQ(byYear[first + 2], "2019");
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix check that leaves the picture's number open.
        EXPECT_EQ(byYear[first + 3].rfind("http://127.0.0.1:9999/PHPSellos/imagenes/sello-", 0), 0u);
        EXPECT_TRUE(tariffs.contains(byYear[first + 5])) << byYear[first + 5];
    }
}

TEST_F(CatalogueDatabaseTest, SearchTextCannotChangeTheQuery) {
    CatalogueDatabase catalogue(file(), kBase);
    const std::size_t stamps = catalogue.stampCount();
    // Each text must be looked for as it stands and so find nothing. Taken as a wildcard, "%"
    // would match every name; taken as SQL, the quoted ones would widen the query or drop the
    // table.
    for (const std::string text : {"' OR 1=1 --", "%", "_", "%%", "\\", "' OR ''='", "\" OR \"\"=\"",
                                   "'; DROP TABLE stamps; --", "2019' --", "2019;", ";"}) {
        EXPECT_EQ(catalogue.searchReply(text), "4;") << text;
    }
    EXPECT_EQ(catalogue.stampCount(), stamps);
}

TEST_F(CatalogueDatabaseTest, PercentAndUnderscoreAreMatchedLiterally) {
    CatalogueDatabase catalogue(file(), kBase);
    ASSERT_TRUE(
        catalogue.addStamp({"Sello 100% reciclado", "Ecología", "2025", "", "Papel reciclado.", "B"}));
    ASSERT_TRUE(catalogue.addStamp({"Tren_rápido", "Transporte", "2025", "", "Alta velocidad.", "A"}));
    ASSERT_TRUE(catalogue.addStamp({"Barra \\ invertida", "Varios", "2025", "", "Una barra.", "A"}));

    // Gives the nombre of each record in reply order. For "4;" there are two pieces, the loop does
    // not run and the list is empty.
    auto namesFound = [&](const std::string& text) {
        const auto fields = replyFields(catalogue.searchReply(text));
        std::vector<std::string> names;
        for (std::size_t first = 1; first + 6 < fields.size(); first += 6) names.push_back(fields[first]);
        return names;
    };
    // A single hit is the proof: as a wildcard, the sign would bring in the sample stamps too.
    EXPECT_EQ(namesFound("%"), std::vector<std::string>{"Sello 100% reciclado"});
    EXPECT_EQ(namesFound("0% r"), std::vector<std::string>{"Sello 100% reciclado"});
    EXPECT_EQ(namesFound("_"), std::vector<std::string>{"Tren_rápido"});
    EXPECT_EQ(namesFound("\\"), std::vector<std::string>{"Barra \\ invertida"});
    EXPECT_EQ(catalogue.searchReply("Tren rápido"), "4;");
}

// Semicolons separate the fields of a reply, so one inside a value would shift each field after it
// by one place.
TEST_F(CatalogueDatabaseTest, RefusesAStampWithASemicolonInAnyField) {
    CatalogueDatabase catalogue(file(), kBase);
    const std::size_t stamps = catalogue.stampCount();
    const CatalogueStamp good{"Sello nuevo", "Varios", "2025", "nuevo.jpg", "Descripción.", "A"};
    // Pointers to members let one loop spoil each field in turn. Every round starts from a fresh
    // copy of the good stamp, so a refusal has a single cause.
    for (std::string CatalogueStamp::*field :
         {&CatalogueStamp::nombre, &CatalogueStamp::tema, &CatalogueStamp::year, &CatalogueStamp::picture,
          &CatalogueStamp::descripcion, &CatalogueStamp::tarifa}) {
        CatalogueStamp bad = good;
        bad.*field += ";x";
        auto added = catalogue.addStamp(bad);
        ASSERT_FALSE(added) << bad.*field;
        // The message quotes the name as it was given: in the first round that is the spoilt one,
        // "Sello nuevo;x".
        EXPECT_EQ(added.error().message,
                  "cannot add stamp \"" + bad.nombre +
                      "\": no field may contain ';', a NUL or bytes that are not UTF-8");
    }
    EXPECT_EQ(catalogue.stampCount(), stamps);
    // The unspoilt stamp is accepted, so the semicolon alone caused the refusals above.
    EXPECT_TRUE(catalogue.addStamp(good));
    EXPECT_EQ(catalogue.stampCount(), stamps + 1);
}

// The catalogue is opened and closed first so that the table exists. The insert then bypasses
// addStamp, so the refusal has to come from the database itself.
TEST_F(CatalogueDatabaseTest, RefusesASemicolonWrittenByAnotherTool) {
    { CatalogueDatabase catalogue(file(), kBase); }
    EXPECT_THROW(sqliteRows(file(),
                            "INSERT INTO stamps (nombre, tema, year, picture, descripcion, tarifa) "
                            "VALUES ('a;b', 't', '2025', '', 'd', 'A')"),
                 std::runtime_error);
    // The refused row left the reply intact.
    CatalogueDatabase catalogue(file(), kBase);
    // The row's year was 2025, which no sample stamp has, so finding nothing shows that it was not
    // stored.
    EXPECT_EQ(catalogue.searchReply("2025"), "4;");
}

TEST_F(CatalogueDatabaseTest, CreatesTheSampleCatalogueOnlyOnce) {
    {
        CatalogueDatabase catalogue(file(), kBase);
        EXPECT_EQ(catalogue.stampCount(), SampleCatalogue::stamps().size());
        EXPECT_GE(catalogue.stampCount(), 40u);
        ASSERT_TRUE(catalogue.addStamp({"Sello añadido", "Varios", "2025", "", "Añadido a mano.", "C"}));
        ASSERT_TRUE(catalogue.storeContact("Ana", "ana@example.org", "Hola"));
    }
    // The inner scope has closed the first catalogue, so what is read from here on comes from the
    // file. A count of samples plus one means that the added stamp was kept and the samples were
    // not put in twice.
    CatalogueDatabase reopened(file(), "http://127.0.0.1:1234/");
    EXPECT_EQ(reopened.stampCount(), SampleCatalogue::stamps().size() + 1);
    EXPECT_EQ(replyFields(reopened.searchReply("Sello añadido"))[0], "1");
    EXPECT_EQ(sqliteRows(file(), "SELECT nombre FROM contact_messages").size(), 1u);
    // Links follow the address the catalogue is opened with now, not the one it was created with.
    EXPECT_EQ(replyFields(reopened.searchReply("Catedral"))[4],
              "http://127.0.0.1:1234/PHPSellos/imagenes/sello-01.png");
}

TEST_F(CatalogueDatabaseTest, ReportsADatabaseFaultAsStatusZero) {
    CatalogueDatabase catalogue(file(), kBase);
    // The table goes while the catalogue is open, so the next search fails inside the database and
    // must still give a reply, not an exception. Empty text keeps its status 5 even without the
    // table.
    sqliteRows(file(), "DROP TABLE stamps");
    EXPECT_EQ(catalogue.searchReply("2019"), "0;");
    EXPECT_EQ(catalogue.searchReply(""), "5;");
}

TEST_F(CatalogueDatabaseTest, RefusesAFileThatIsNoCatalogue) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the catalogue opens it.
    std::ofstream(file(), std::ios::binary) << "this is not a database, just some text of a different file";
    try {
        CatalogueDatabase catalogue(file(), kBase);
        FAIL() << "opened a file that is no database";
    } catch (const DatabaseError& error) {
        // The error must name the file, so that whoever reads it knows which path to look at.
        EXPECT_NE(std::string(error.what()).find(file().string()), std::string::npos) << error.what();
    }
}

TEST_F(CatalogueDatabaseTest, EveryRecordHasItsPicture) {
    CatalogueDatabase catalogue(file(), kBase);
    // Equal pictures fall together in a set, so its size matches the number of stamps only if no
    // two pictures are the same.
    std::set<std::vector<std::uint8_t>> distinct;
    std::size_t pngs = 0;
    for (const auto& stamp : SampleCatalogue::stamps()) {
        SCOPED_TRACE(stamp.picture);
        const auto picture = catalogue.picture(stamp.picture);
        ASSERT_TRUE(picture.has_value());
        ASSERT_GE(picture->bytes.size(), 4u);
        if (stamp.picture.ends_with(".png")) {
            ++pngs;
            EXPECT_EQ(picture->contentType, "image/png");
            // PNG data begins with 0x89 and 'P', JPEG data with 0xFF 0xD8, so the bytes are held
            // against the declared type and not just the file name.
            EXPECT_EQ(picture->bytes[0], 0x89);
            EXPECT_EQ(picture->bytes[1], 'P');
        } else {
            EXPECT_EQ(picture->contentType, "image/jpeg");
            EXPECT_EQ(picture->bytes[0], 0xFF);
            EXPECT_EQ(picture->bytes[1], 0xD8);
        }
        distinct.insert(picture->bytes);
    }
    EXPECT_GT(pngs, 0u);
    // PNGs must be fewer than half: of 40 stamps, at most 19.
    EXPECT_LT(pngs * 2, SampleCatalogue::stamps().size());
    EXPECT_EQ(distinct.size(), SampleCatalogue::stamps().size());
    EXPECT_FALSE(catalogue.picture("sello-99.jpg").has_value());
}

}  // namespace
}  // namespace tarvena
