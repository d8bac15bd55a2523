/*
 * Runs the built program's play command on scenario files and checks, from outside the process,
 * its exit status, its trace on standard output, its error line and the files it leaves. The
 * fixture's temporary folder holds the scenarios a test writes, the data folders and, where
 * wanted, the catalogue of a server run inside the test process. runProgram waits for the program
 * to end; the trace is then searched for expected pieces or compared whole with another run's.
 * Repeating a run on the same data folder shows what was kept, while a new folder gives a fresh
 * start.
 */
#include <arpa/inet.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "server/ReferenceServer.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/support/ResultOf.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using e2e::Run;
using e2e::runProgram;

class PlayProgram : public ::testing::Test {
protected:
    TemporaryFolder folder;
    // This refers into folder, and members are initialised in the order they are declared, so
    // folder has to stay above it.
    const std::filesystem::path& dir = folder.path();
    // The file name is fixed, so a second call in one test replaces the first scenario. The stream
    // is a temporary that closes at the end of its statement, which writes the text out before the
    // path is used.
    std::filesystem::path scenario(const std::string& text) {
        auto f = dir / "test.scn";
        std::ofstream(f) << text;
        return f;
    }
    // A reference server of the test's own over the packed bundles, so that runs share its address.
    std::unique_ptr<tarvena::ReferenceServer> contentServer() {
        tarvena::ServerOptions so;
        so.catalogue = dir / "catalogue.sqlite";
        so.content = std::filesystem::path(TARVENA_BINARY_DIR) / "content";
        auto server = std::make_unique<tarvena::ReferenceServer>(so);
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed start is
        // only recorded and the server is returned all the same. Callers check HasFailure() right
        // after.
        EXPECT_TRUE(succeeded(server->start()));
        return server;
    }
};

}  // namespace

// The tour, downloads from the in-process server included, on a fresh data folder.
Run playTour(const std::filesystem::path& data) {
    // With the folder as its only parameter this can be handed to std::async as it is; a call
    // through a pointer to runProgram would not fill in its default argument.
    return runProgram("play " + std::string(TARVENA_SOURCE_DIR) + "/scenarios/tour.scn --data " +
                      data.string());
}

TEST_F(PlayProgram, TheTourGivesTheSameTraceByteForByteOnEveryRun) {
    // At the same time, each on its own folder and server: neither run's trace may depend on the other.
    auto running = std::async(std::launch::async, playTour, dir / "second");
    auto first = playTour(dir / "first");
    auto second = running.get();
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    // The traces are compared whole below, so this address holds for the second run too, although
    // two servers cannot both listen on one address and port at the same time.
    EXPECT_NE(first.out.find("web GET http://127.0.0.1:8731/tarvena/Assets/Android/catedral.bundle\n"),
              std::string::npos)
        << first.out;
    EXPECT_EQ(first.out, second.out);
}

TEST_F(PlayProgram, TheTourGivesTheSameTraceWhileAnotherProgramHoldsTheLocalServersPort) {
    // This run has to end before the bind below, or the test's own socket would be in its way too.
    auto free = playTour(dir / "free");
    // Whether this bind or another program's holds the port, it is taken for the run below.
    int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The same port as in the address the tour's trace shows. Port and address are stored in
    // network byte order, hence htons and htonl.
    address.sin_port = htons(8731);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) ::listen(holder, 1);
    auto taken = playTour(dir / "taken");
    ::close(holder);
    // The checks wait until the socket is closed, because a failing ASSERT leaves the function at
    // once and the port would stay held for later tests in this process.
    ASSERT_EQ(free.status, 0) << free.err;
    ASSERT_EQ(taken.status, 0) << taken.err;
    EXPECT_EQ(free.out, taken.out);
}

TEST_F(PlayProgram, TheTourPrintsWhatAUserSeesAndHears) {
    auto r = runProgram("play " + std::string(TARVENA_SOURCE_DIR) + "/scenarios/tour.scn --data " +
                        (dir / "data").string());
    ASSERT_EQ(r.status, 0) << r.err;
    // An entry may match anywhere in the trace, so neither the times nor the order of these events
    // is checked here.
    for (const char* line :
         {"scene Extraccion index=0", "scene Inicio index=7", "scene 01_PrincipalRA index=1",
          "anim MenuLateral Abierto=true", "setting Idioma=1", "video PantallaPalacio play",
          "audio AudioPalacioENG play audio/palacio_en", "video PantallaPalacio pause", "torch ARCamera on",
          "create ContenidoLuna(Clone) parent=SitioContenidoLuna", "create ContenidoCatedral(Clone)",
          "particles Tornado play", "scene Buscador index=3", "text NombreFila \"Faro de Punta Brava\"",
          "anim PanelSelloIndividual Abierto=true", "scene Contacto index=4", "input InputNombre private",
          "PHPSellos/Contact.php5"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "persistent" / "ImageTargets" / "La_Cama_Sol.xml"))
        << "a missing data folder is created";
}

TEST_F(PlayProgram, AScenarioDrivesTargetsAndTheSameRunGivesTheSameTrace) {
    // At 20 frames a second a frame lasts 0.05 s, so the moments 1 and 7 fall on frames 20 and
    // 140. The audio is expected at 6.000, five seconds after the target is tracked, and its pause
    // at 7.000, the moment the pose is lost.
    auto f = scenario(
        "fps 20\noffline\nscene 01_PrincipalRA\nsetting Idioma 1\nat 1 target Catedral TRACKED\n"
        "at 7 target Catedral NO_POSE   # lost\nuntil 8\n");
    auto a = runProgram("play " + f.string() + " --data " + (dir / "a").string());
    auto b = runProgram("play " + f.string() + " --data " + (dir / "b").string());
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_NE(a.out.find("6.000 audio AudioCatedralENG play audio/catedral_en"), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("7.000 audio AudioCatedralENG pause"), std::string::npos) << a.out;
    EXPECT_EQ(a.out, b.out);
}

TEST_F(PlayProgram, ContentIsDownloadedFromTheServerOnceThenTakenFromTheCache) {
    // A server of the test's own, so that both runs use the same address whatever else runs.
    auto server = contentServer();
    // Stops here if the helper recorded a failed start. The pointer lives to the end of the test,
    // so the server outlasts both runs.
    ASSERT_FALSE(HasFailure());
    auto moon = std::string(TARVENA_SOURCE_DIR) + "/scenarios/moon.scn --server " + server->baseUrl() +
                " --data " + (dir / "data").string();
    auto first = runProgram("play " + moon);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.out.find("web GET http://127.0.0.1:"), std::string::npos) << first.out;
    // The line break matters: a cached bundle's line goes on with " cached" after the name, so
    // this matches only a download.
    EXPECT_NE(first.out.find("/tarvena/Assets/Android/luna.bundle\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("create ContenidoLuna(Clone)"), std::string::npos);
    EXPECT_NE(first.out.find("create Astronauta(Clone)"), std::string::npos);
    auto second = runProgram("play " + moon);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.out.find("/tarvena/Assets/Android/luna.bundle cached"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("create ContenidoLuna(Clone)"), std::string::npos);
    // The contact form's texts never reach the trace or the log.
    for (const auto& run : {first.out, second.out}) EXPECT_EQ(run.find("Ana P"), std::string::npos);
}

TEST_F(PlayProgram, TheCalendarPlaysInBothBuildsWithItsBundleFromTheServerThenTheCache) {
    auto server = contentServer();
    ASSERT_FALSE(HasFailure());
    auto calendar = std::string(TARVENA_SOURCE_DIR) + "/scenarios/calendar.scn --server " +
                    server->baseUrl() + " --data " + (dir / "data").string();
    auto first = runProgram("play " + calendar);
    ASSERT_EQ(first.status, 0) << first.err;
    for (const char* line :
         {"/tarvena/Assets/Android/calendario.bundle\n",
          "create ValoresTiempo(Clone) parent=SitioContenidoValoresTiempo",
          "video PantallaCalendario play video/calendario", "animation Libro play AbrirLibro",
          "active SelloCalendario09 true", "animation Libro stop", "active \"Button Calendario der\" true",
          "36.000 anim Portada Abre=true", "37.000 sprite \"Image_sello calendario\" sellos/calendario01",
          "37.000 anim Panel_sellos_Calendario Mostrado=true",
          "39.000 anim Panel_sellos_Calendario Mostrado=false", "42.000 anim Portada Abre=false",
          "44.000 timescale 0", "49.000 active \"Button Calendario der\" true"})
        EXPECT_NE(first.out.find(line), std::string::npos) << line << "\n" << first.out;
    EXPECT_EQ(first.out.find("sellos/calendario02"), std::string::npos)
        << "a stamp of another page shows nothing";
    auto second = runProgram("play " + calendar);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.out.find("/tarvena/Assets/Android/calendario.bundle cached"), std::string::npos)
        << second.out;

    // The flag joins the same arguments, so the data folder still holds the bundle from the first
    // run. Searching for the bare file name rules out a download line and a cached line alike.
    auto offline = runProgram("play " + calendar + " --offline");
    ASSERT_EQ(offline.status, 0) << offline.err;
    EXPECT_EQ(offline.out.find("calendario.bundle"), std::string::npos) << "the content is in the scene";
    for (const char* line : {"video PantallaCalendario play video/calendario", "active Libro true",
                             "36.000 anim Portada Abre=true", "44.000 timescale 0", "45.000 timescale 1",
                             "49.000 video PantallaCalendario play", "49.000 active Libro false"})
        EXPECT_NE(offline.out.find(line), std::string::npos) << line << "\n" << offline.out;
}

TEST_F(PlayProgram, JsonLinesCarryTheSameEvents) {
    auto f = scenario("scene 01_PrincipalRA\nat 0.5 click BotonMenu\nuntil 1\n");
    auto r = runProgram("play " + f.string() + " --json --data " + (dir / "data").string());
    ASSERT_EQ(r.status, 0) << r.err;
    // As text this event reads "0.500 anim MenuLateral Abierto=true". The time keeps its three
    // decimals, and the state becomes a key of its own with a JSON boolean, not a string.
    EXPECT_NE(r.out.find(R"({"time":0.500,"kind":"anim","subject":"MenuLateral","Abierto":true})"),
              std::string::npos)
        << r.out;
}

TEST_F(PlayProgram, TheTourAsJsonIsTheSameEventsAsItsTextLineForLine) {
    const std::string tour = std::string(TARVENA_SOURCE_DIR) + "/scenarios/tour.scn";
    // The two runs are apart from each other (each its own folder and server), so they run at once.
    auto running = std::async(std::launch::async, runProgram,
                              "play " + tour + " --json --data " + (dir / "json").string(), std::string());
    auto text = runProgram("play " + tour + " --data " + (dir / "text").string());
    auto json = running.get();
    ASSERT_EQ(text.status, 0) << text.err;
    ASSERT_EQ(json.status, 0) << json.err;
    std::istringstream textLines(text.out), jsonLines(json.out);
    std::string textLine, jsonLine;
    int lines = 0;
    // The text trace leads and takes one JSON line for each of its own. The check after the loop
    // catches the opposite case, JSON lines left over.
    while (std::getline(textLines, textLine)) {
        ASSERT_TRUE(std::getline(jsonLines, jsonLine)) << "no JSON line for " << textLine;
        // The ordered type keeps the keys as written. The plain json type sorts them by name, and
        // the checks of the first three positions would then say nothing about the output.
        auto event = nlohmann::ordered_json::parse(jsonLine);
        auto key = event.begin();
        ASSERT_EQ((key++).key(), "time");
        ASSERT_EQ((key++).key(), "kind");
        ASSERT_EQ((key++).key(), "subject");
        // A time of 0.5 and the kind anim give "0.500 anim", which must begin the text line. The
        // subject is left out because the text form puts quotes around a name with spaces, such as
        // "Button Calendario der".
        const std::string start =
            fmt::format("{:.3f} {}", event["time"].get<double>(), event["kind"].get<std::string>());
        EXPECT_EQ(textLine.rfind(start, 0), 0u) << textLine << "\n" << jsonLine;
        for (; key != event.end(); ++key)
            EXPECT_FALSE(key->is_string() && key->get<std::string>().starts_with("\""))
                << "text quoting in " << jsonLine;
        ++lines;
    }
    EXPECT_FALSE(std::getline(jsonLines, jsonLine)) << "a JSON line too many: " << jsonLine;
    // Two empty traces would pass everything above, so the count proves there was something to
    // compare.
    EXPECT_GT(lines, 200);
}

TEST_F(PlayProgram, ABadScenarioLineIsOneErrorAndNothingRuns) {
    auto f = scenario("fps 30\nat 2 target Luna FOUND\nuntil 3\n");
    auto r = runProgram("play " + f.string() + " --data " + (dir / "data").string());
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    // rfind from position 0 can match only at the very start, so nothing may come before this
    // prefix.
    EXPECT_EQ(r.err.rfind("tarvena: cannot read " + f.string() + ": line 2: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // The missing folder shows that the scenario is read before the program sets up its data.
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));
}

TEST_F(PlayProgram, AnUnwritableDataFolderIsOneClearErrorLine) {
    if (geteuid() == 0) {
        // Root writes anywhere; a file in the folder's place is unwritable for everyone.
        std::ofstream(dir / "data") << "not a folder";
    } else {
        std::filesystem::create_directories(dir / "data");
        // permissions() replaces the whole mode by default, so the owner can list and enter the
        // folder but create nothing in it.
        std::filesystem::permissions(dir / "data",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    auto f = scenario("until 1\n");
    // The folder asked for lies below the prepared one, so the program would have to create sub
    // there. That fails in both branches: the parent is either not writable or a plain file.
    auto r = runProgram("play " + f.string() + " --data " + (dir / "data" / "sub").string());
    EXPECT_NE(r.status, 0);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_NE(r.err.find("data folder"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST_F(PlayProgram, NamesTheAppDoesNotKnowAreRefusedBeforeAnythingRuns) {
    // Idioma is a known setting that takes 1 in other tests, so the last case is refused for its
    // value, not its name.
    for (const std::string bad :
         {"at 0.5 target NoSuchStamp TRACKED", "scene NoScene", "setting Idioma 1.0"}) {
        auto f = scenario("fps 30\n" + bad + "\nuntil 1\n");
        auto r = runProgram("play " + f.string() + " --data " + (dir / "data").string());
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_TRUE(r.out.empty()) << r.out;
        // The words are "cannot play" here and "cannot read" for a line that fails while the file
        // is read. These lines pass the reading and are refused later, yet still before the data
        // folder is made.
        EXPECT_EQ(r.err.rfind("tarvena: cannot play " + f.string() + ": line 2: expected", 0), 0u) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "data")) << bad;
    }
}

TEST_F(PlayProgram, AFileSizeLimitFailsTheWriteInsteadOfKillingTheProgram) {
    // runProgram puts the program's path in front of the arguments and gives the whole to a shell,
    // so the command below starts with a --version call whose output is dropped. The shell then
    // limits itself, and the program started next inherits the limit.
    auto f = scenario("fps 30\nuntil 2\n");
    // One block: the tracker's dataset copy is larger than that.
    auto r = runProgram("--version >/dev/null 2>&1; ulimit -f 1; " + std::string(TARVENA_PROGRAM) + " play " +
                        f.string() + " --server http://127.0.0.1:9/ --data " + (dir / "data").string());
    // A write past the limit raises SIGXFSZ, which ends a process by default. Status 0 therefore
    // needs the program to outlive the signal; the write then fails with EFBIG, whose message is
    // "File too large". The trace goes to a pipe, which the limit does not touch.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("File too large"), std::string::npos) << r.out.substr(0, 2000);
    EXPECT_NE(r.out.find("scene 01_PrincipalRA"), std::string::npos) << "the app goes on";
}

// The hunt in both builds and the gallery, as their scenarios play them.
TEST_F(PlayProgram, TheHuntAndTheGalleryScenariosPlayTheirWholeWay) {
    // A notSeen entry with a time forbids the event at that moment only: in the gallery a url line
    // is wrong at 2.500 but expected at 5.000.
    struct Case {
        std::string scenario, flags;
        std::vector<std::string> seen, notSeen;
    };
    // The hunt without flags has to stay first, because the run after the loop goes back to folder
    // data0. Its panel opens at 1.033, along with the downloaded content, but at 1.000 when the
    // content is in the scene.
    const std::vector<Case> cases = {
        {"hunt.scn",
         "",
         {"/tarvena/Assets/Android/magdalena.bundle\n", "1.033 create ContenidoMagdalena(Clone)",
          "1.033 anim PanelInfoSellosPerdidos Abierto=true", "5.000 particles BurbujasMagdalena play",
          "8.000 audio SonidoMagdalena stop", "11.000 anim PanelFelicitacion Abierto=true",
          "11.000 audio SonidoMagdalena oneshot audio/magdalena_premio",
          "13.000 audio SonidoMagdalena play audio/magdalena_ambiente"},
         {"6.000 audio SelloPerdido01"}},
        // In the scene's own hunt, a loss from extended tracking keeps the sound.
        {"hunt.scn",
         "--offline",
         {"1.000 anim PanelInfoSellosPerdidos Abierto=true", "3.000 audio SonidoMagdalena stop",
          "11.000 anim PanelFelicitacion Abierto=true",
          "11.000 audio SonidoMagdalena oneshot audio/magdalena_premio"},
         {"8.000 audio SonidoMagdalena stop", "magdalena.bundle"}},
        {"gallery.scn",
         "",
         {"scene Galeria index=2", "text TextoRAGaleria \"RA inactiva\"", "text TextoRAGaleria \"RA activa\"",
          "5.000 url https://www.tarvena.example/filatelia/videos/llegada-a-la-luna",
          "6.000 anim PanelSelloIndividual Abierto=false", "8.033 scene 01_PrincipalRA index=1"},
         {"2.500 url"}},
    };
    // The index names the data folder, data0 to data2, so the two hunt runs share no cache and the
    // first one has to download.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.scenario + " " + c.flags);
        auto r = runProgram("play " + std::string(TARVENA_SOURCE_DIR) + "/scenarios/" + c.scenario + " " +
                            c.flags + " --data " + (dir / ("data" + std::to_string(i))).string());
        ASSERT_EQ(r.status, 0) << r.err;
        for (const auto& line : c.seen)
            EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
        for (const auto& line : c.notSeen)
            EXPECT_EQ(r.out.find(line), std::string::npos) << line << "\n" << r.out;
        EXPECT_EQ(r.out.find("log error"), std::string::npos) << r.out;
    }
    // A second run over the first one's data takes the Magdalena bundle from the cache.
    auto again = runProgram("play " + std::string(TARVENA_SOURCE_DIR) + "/scenarios/hunt.scn --data " +
                            (dir / "data0").string());
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("/tarvena/Assets/Android/magdalena.bundle cached"), std::string::npos)
        << again.out;
    EXPECT_NE(again.out.find("11.000 anim PanelFelicitacion Abierto=true"), std::string::npos) << again.out;
}

// The ski game as its scenario plays it, twice over the same data: the speed chosen at the end
// of the first run is the speed of the second.
TEST_F(PlayProgram, TheSkiScenarioPlaysAWholeRunAndTheNextRunKeepsTheChosenSpeed) {
    const std::string play =
        "play " + std::string(TARVENA_SOURCE_DIR) + "/scenarios/ski.scn --data " + (dir / "data").string();
    auto first = runProgram(play);
    ASSERT_EQ(first.status, 0) << first.err;
    // The first entry spans a line break, so the orientation line must directly follow the scene
    // line. Its time is one frame of 1/60 s after 1 s: 1.0167, printed as 1.017.
    for (const char* line :
         {"1.017 scene SkiScene index=6\n1.017 orientation landscape-left", "2.000 text StartText \"3\"",
          "5.000 text StartText \"GO!\"", "6.000 active StartText false",
          "6.000 audio EsquiadorAvance play audio/esqui", "12.217 text ScoreText \"Puntos : 1\"",
          "14.733 anim EsquiadorAvance Caida2!", "14.733 audio EsquiadorAvance oneshot audio/caida",
          "16.500 audio EsquiadorAvance play audio/esqui", "text ScoreText \"Puntos : 3\"",
          "active FinalCanvas true", "text PuntosFinal \"Puntos : 3\"", "38.000 setting Speed=12",
          "39.017 scene SkiScene index=6", "41.017 scene 01_PrincipalRA index=1",
          "41.017 orientation portrait"})
        EXPECT_NE(first.out.find(line), std::string::npos) << line;
    EXPECT_EQ(first.out.find("log error"), std::string::npos) << first.out.substr(0, 4000);

    auto second = runProgram(play);
    ASSERT_EQ(second.status, 0) << second.err;
    // With Speed=12 kept, the first point has to come at another moment than 12.217. The timed
    // line must be gone, while the untimed search below still finds the score.
    EXPECT_EQ(second.out.find("12.217 text ScoreText \"Puntos : 1\""), std::string::npos) << "faster now";
    EXPECT_NE(second.out.find("text ScoreText \"Puntos : 1\""), std::string::npos);
}

// The run time shows the decimal mark of the phone's culture.
TEST_F(PlayProgram, TheSkiTimerShowsTheDecimalMarkTheScenarioGives) {
    // The start button is clicked at 2 and the run begins at 6.000, as in the ski scenario. One
    // frame later 1/60 s, or 0.0167, has passed, which rounds to the 02 shown.
    for (const auto& [mark, shown] : {std::pair{"", "6.017 text TimerText \"00.00.02\""},
                                      std::pair{"decimal-mark ,\n", "6.017 text TimerText \"00.00,02\""}}) {
        // A mark that is not empty brings its own line break and so becomes a line of its own; the
        // empty one leaves the scenario without that line and the timer with a point.
        const auto f = scenario(std::string(mark) +
                                "scene 01_PrincipalRA\nat 1 tap Buzon\nat 2 click BotonStart\nuntil 6.1\n");
        auto r = runProgram("play " + f.string() + " --data " + (dir / "data").string());
        ASSERT_EQ(r.status, 0) << r.err;
        // The message takes the last 2000 characters. For a shorter trace the unsigned subtraction
        // would wrap round and substr would throw, hence the size test.
        EXPECT_NE(r.out.find(shown), std::string::npos)
            << mark << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
    }
}
