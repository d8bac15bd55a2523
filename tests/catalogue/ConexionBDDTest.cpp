/*
 * Runs the catalogue search against canned replies and reads back the rows, the status line and
 * the log. A reply is text split at semicolons: a status digit, then six fields for each record.
 * The start-up search goes out in the first frame, so a test sets its reply before calling
 * frames(). Later tests cover a new search, a time-out and leaving the screen, each of which must
 * keep an older reply from filling the panel. Where the whole log is compared, an unexpected extra
 * line fails the test as well.
 */
#include <gtest/gtest.h>

#include "catalogue/SearchReply.h"
#include "tests/catalogue/SearchScene.h"

namespace tarvena {
namespace {

using testing::SearchScene;
using Rows = std::vector<std::pair<std::string, std::string>>;

// Joins name, topic, year, picture link, description and tariff in the order the client reads
// them. No separator follows the tariff, so callers add the one between records and, if wanted, a
// trailing one.
std::string record(const std::string& nombre, const std::string& year = "2019") {
    return nombre + ";Tema " + nombre + ";" + year + ";http://fotos.test/" + nombre + ".png;Sobre " + nombre +
           ";A";
}

struct ReplyCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only characters that
    // GoogleTest accepts there.
    const char* name;
    std::string reply;
    std::string status;  // the status line afterwards
    // Name and year of each row, in panel order.
    Rows rows;
    // The complete log, not just lines that must occur in it.
    std::vector<std::string> logged;
};

// GoogleTest calls this to describe a parameter; the name is enough, since a reply may be
// thousands of separators or not valid UTF-8.
void PrintTo(const ReplyCase& c, std::ostream* out) {
    *out << c.name;
}

class SearchReplyCase : public ::testing::TestWithParam<ReplyCase> {};

// The start-up search for "2019" meets each kind of reply.
TEST_P(SearchReplyCase, ShowsWhatTheReplySays) {
    SearchScene s;
    s.reply = GetParam().reply;
    s.app.frames(3);
    EXPECT_EQ(s.rows(), GetParam().rows);
    EXPECT_EQ(s.status(), GetParam().status);
    EXPECT_EQ(s.app.log(), GetParam().logged);
}

// Statuses 1 to 3 clear the loading text and build rows, 4 and 5 put a message in its place, and 0
// or an unreadable status leaves "Cargando..." standing. Fields after the last full group of six
// are dropped: three or five strays add no row. The status must match exactly, so " 1" builds
// nothing and logs nothing, while "1" alone is a success without records.
INSTANTIATE_TEST_SUITE_P(
    Replies, SearchReplyCase,
    ::testing::Values(
        ReplyCase{"StatusOneAlone", "1", "", {}, {"Nombre de sello encontrado"}},
        ReplyCase{"TwoTopicRecordsAndTrailingSeparator",
                  "2;" + record("Faro") + ";" + record("Puente", "2018") + ";",
                  "",
                  Rows{{"Faro", "2019"}, {"Puente", "2018"}},
                  {"Tema de sello encontrado"}},
        ReplyCase{"OneYearRecordAndThreeStrayFields",
                  "3;" + record("Faro") + ";x;y;z",
                  "",
                  Rows{{"Faro", "2019"}},
                  {"Año de sello encontrado"}},
        ReplyCase{"FiveStrayFieldsAreNoRecord",
                  "1;" + record("Faro") + ";a;b;c;d;e",
                  "",
                  Rows{{"Faro", "2019"}},
                  {"Nombre de sello encontrado"}},
        ReplyCase{"NoStamps", "4;", "No hay sellos con estos parámetros", {}, {"Sellos no encontrados!"}},
        ReplyCase{"EmptySearchText",
                  "5",
                  "Debe llenar un campo de búsqueda",
                  {},
                  {"Debe llenar un campo de búsqueda"}},
        ReplyCase{"DatabaseError", "0;", "Cargando...", {}, {"Error en base de datos - PHP"}},
        ReplyCase{"StatusWithALeadingSpace", " 1;" + record("Faro"), "Cargando...", {}, {}},
        ReplyCase{"EmptyBody", "", "Cargando...", {}, {}},
        ReplyCase{"OnlySeparators", std::string(5000, ';'), "Cargando...", {}, {}},
        ReplyCase{"NotUtf8IsKeptAsReceived",
                  "1;\xff\xfe;t;\xc3(;l;d;B",
                  "",
                  Rows{{"\xff\xfe", "\xc3("}},
                  {"Nombre de sello encontrado"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ConexionBDD, ASeparatorInsideAFieldShiftsEveryLaterField) {
    SearchScene s;
    // The description "Azul; rojo" splits in two: the tariff becomes " rojo" and the record's real
    // tariff starts the next record, which is then incomplete.
    s.reply = "1;Faro;Mar;2019;http://fotos.test/f.png;Azul; rojo;A;";
    s.app.frames(3);
    ASSERT_EQ(s.rows(), (Rows{{"Faro", "2019"}}));
    EXPECT_EQ(s.row(0).descripcionS, "Azul");
    EXPECT_EQ(s.row(0).tarifaS, " rojo");
}

TEST(ConexionBDD, RowsKeepReplyOrderUnderThePanelAtScaleOne) {
    SearchScene s;
    s.reply = "2;" + record("Faro") + ";" + record("Puente") + ";";
    s.app.frames(3);
    ASSERT_EQ(s.content().childCount(), 2u);
    for (auto* row : s.content().children()) {
        EXPECT_EQ(row->localScale(), glm::vec3(1.f));
        EXPECT_EQ(row->object().tag(), "BotonBuscador");
        EXPECT_EQ(row->object().name(), "FilaSello(Clone)");
    }
    // The prefixes "Tema" and "Sobre" keep the values of one record distinct, so two swapped
    // fields would be noticed.
    auto& first = s.row(0);
    EXPECT_EQ(first.nombreS, "Faro");
    EXPECT_EQ(first.temaS, "Tema Faro");
    EXPECT_EQ(first.yearS, "2019");
    EXPECT_EQ(first.enlaceS, "http://fotos.test/Faro.png");
    EXPECT_EQ(first.descripcionS, "Sobre Faro");
    EXPECT_EQ(first.tarifaS, "A");
    EXPECT_EQ(s.client().listaSellos.size(), 2u);
}

TEST(ConexionBDD, StartUpSearchAsksFor2019AtTheRunsAddress) {
    SearchScene s;
    s.app.frames(1);
    auto sent = s.searchesSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].url, testing::kSearchUrl);
    // The year travels in the same Nombre field as a typed text.
    EXPECT_EQ(sent[0].body, "Nombre=2019");
    EXPECT_EQ(sent[0].contentType, "application/x-www-form-urlencoded");
}

TEST(ConexionBDD, WithoutARunSettingTheSecureDefaultAddressIsUsed) {
    // This world has no run setting, and no frame is run: the address is already settled when the
    // component has been added.
    runtime::World bare;
    auto* client = bare.createObject("ConexionBDD")->addComponent<ConexionBDD>();
    EXPECT_EQ(client->URL, "https://catalogo.tarvena.example/PHPSellos/");
}

TEST(ConexionBDD, AnEmptyTextIsSentAsAnEmptyNombre) {
    SearchScene s;
    s.app.frames(3);
    s.app.component<runtime::Button>("BotonBuscar").click();  // nothing typed yet
    auto sent = s.searchesSent();
    // The first request is the start-up search and the second the button's. The client does not
    // stop an empty text; status 5 is the reply that answers it.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].body, "Nombre=");
}

TEST(ConexionBDD, ANewSearchClearsThePreviousRowsAtTheEndOfTheFrame) {
    SearchScene s;
    s.reply = "3;" + record("Faro") + ";" + record("Puente") + ";";
    s.app.frames(3);
    ASSERT_EQ(s.rows().size(), 2u);
    // The new reply brings no records, so a row still present afterwards could only be an old one.
    s.reply = "4;";
    s.search("nada");
    // The list is emptied at once, while the row objects go at the end of the frame and log one
    // line each.
    EXPECT_TRUE(s.client().listaSellos.empty());
    s.app.frames(2);
    EXPECT_TRUE(s.rows().empty());
    EXPECT_EQ(s.status(), "No hay sellos con estos parámetros");
    EXPECT_EQ(std::ranges::count(s.app.log(), "He destruido uno."), 2);
}

TEST(ConexionBDD, AFailedRequestIsLoggedAndShowsNothing) {
    SearchScene s;
    // The body would be a valid success reply, so the missing rows show that the HTTP status
    // decides before the body is read.
    s.reply = "1;" + record("Faro");
    s.replyStatus = 500;
    s.app.frames(3);
    EXPECT_TRUE(s.rows().empty());
    EXPECT_EQ(s.status(), "Cargando...");
    EXPECT_EQ(s.app.log(), std::vector<std::string>{"Error en la web: 500 Internal Server Error"});
}

class SearchTimeOut : public ::testing::TestWithParam<double> {};

// The give-up counts real seconds, so a time scale of 0 does not hold it back; the reply that
// arrives afterwards is ignored.
TEST_P(SearchTimeOut, GivesUpAfterSevenRealSecondsAndIgnoresALateReply) {
    SearchScene s;
    s.reply = "1;" + record("Faro");
    s.app.memory->holdAnswers(true);
    s.app.world.time().setTimeScale(GetParam());
    s.app.frames(1, 0.5);  // the search is sent at 0.5 s
    // 13 frames of 0.5 s make 6.5 s since sending, one frame short of the limit.
    s.app.frames(13, 0.5);
    EXPECT_TRUE(s.app.log().empty());
    s.app.frames(1, 0.5);  // 7 s after sending
    EXPECT_EQ(s.app.log(), std::vector<std::string>{"Se ha agotado el tiempo de conexion"});
    // A count of 1 shows that the request was still waiting, so a late reply really is delivered
    // after the client gave up.
    EXPECT_EQ(s.app.memory->release(), 1u);
    s.app.frames(3);
    EXPECT_TRUE(s.rows().empty());
    EXPECT_EQ(s.status(), "Cargando...");
    EXPECT_EQ(s.app.log().size(), 1u);
}

// With a scale of 0, a wait in scaled time would never end; both runs must give up at the same
// real second.
INSTANTIATE_TEST_SUITE_P(TimeScales, SearchTimeOut, ::testing::Values(1.0, 0.0));

TEST(ConexionBDD, OneSevenSecondFrameIsEnoughToGiveUp) {
    SearchScene s;
    s.app.memory->holdAnswers(true);
    s.app.frames(1);
    // The wait compares elapsed time and does not need many small frames: a single long one
    // reaches the limit.
    s.app.frames(1, 7.0);
    EXPECT_TRUE(s.app.logged("Se ha agotado el tiempo de conexion"));
}

// The start-up search is still waiting when the user searches twice: only the last search's
// records become rows, even though its reply arrives first.
TEST(ConexionBDD, OnlyTheLatestOfOverlappingSearchesFillsThePanel) {
    SearchScene s;
    // Replies are chosen by request body, and the records are named unlike one another, so the
    // rows tell which search they came from.
    s.replyFor["Nombre=2019"] = "3;" + record("Anual") + ";";
    s.replyFor["Nombre=Faro"] = "1;" + record("Faro") + ";";
    s.replyFor["Nombre=Mar"] = "2;" + record("Ola") + ";" + record("Barco") + ";";
    s.app.memory->holdAnswers(true);
    s.app.frames(1);
    s.search("Faro");
    s.app.frames(1);
    s.search("Mar");
    s.app.frames(1);
    EXPECT_EQ(s.app.memory->cancelled().size(), 2u);  // the two earlier searches were given up
    // The cancelled searches have no answer left to deliver; the one released belongs to the last
    // search.
    EXPECT_EQ(s.app.memory->release(), 1u);
    s.app.memory->holdAnswers(false);
    s.app.frames(3);
    EXPECT_EQ(s.rows(), (Rows{{"Ola", "2019"}, {"Barco", "2019"}}));
    EXPECT_EQ(s.client().listaSellos.size(), 2u);
}

TEST(ConexionBDD, AHugeReplyMakesABoundedNumberOfRowsAndSaysSo) {
    SearchScene s;
    const std::size_t records = SearchReply::kMaxRecords + 5;
    s.reply = "1";
    // Six separators add six empty fields, and a record of empty fields still counts. With a limit
    // of 10000, 10005 records give 60030 fields after the status, so 5 records are left out.
    for (std::size_t i = 0; i < records; ++i) s.reply += ";;;;;;";
    s.app.frames(2);
    EXPECT_EQ(s.content().childCount(), SearchReply::kMaxRecords);
    EXPECT_TRUE(s.app.logged("La respuesta trae demasiados sellos: se muestran 10000 y se omiten 5"));
}

TEST(ConexionBDD, LeavingTheScreenEndsTheClientItsTasksAndItsRows) {
    SearchScene s;
    s.reply = "1;" + record("Faro");
    s.app.memory->holdAnswers(true);
    s.app.frames(1);
    // The change is carried out during the next frame; the scene builder just notes the index, so
    // nothing replaces the objects that are removed.
    s.app.world.loadScene(1);
    s.app.frames(1);
    EXPECT_EQ(s.app.scenesBuilt, std::vector<int>{1});
    EXPECT_EQ(s.app.world.find("ConexionBDD"), nullptr);
    // The reply comes when its client is gone. The empty log shows that neither the success line
    // nor the time-out is written any more.
    s.app.memory->release();
    s.app.frames(2);
    EXPECT_TRUE(s.app.log().empty());
}

}  // namespace
}  // namespace tarvena
