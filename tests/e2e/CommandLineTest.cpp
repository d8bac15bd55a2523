/*
 * Runs the built program through the shell, as a user would, and holds it to its exit status, its
 * standard output and the exact wording on its standard error. Most tests go through runProgram,
 * which returns the three together and can send standard output to a named file instead. Two tests
 * write their own shell command, one for a pipe and one for a current folder. Across the tests, 2
 * means the command line or scenario is wrong, 1 that something could not be read, written or
 * accepted, and 0 success. Files are made under a TemporaryFolder local to the test, so tests can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/ProgramRun.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using e2e::runProgram;

// One row of the table below. Since `says` is searched for anywhere in the first line, a row may
// give the whole start of the message or just the telling part of it.
struct Misuse {
    std::string args;
    int status;
    std::string says;  // a part of the first line, which starts "tarvena: "
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Misuse.
// With it a failing row is named by its arguments; without it the struct would be printed as raw
// bytes.
void PrintTo(const Misuse& m, std::ostream* out) {
    *out << m.args;
}

class CommandLineMisuse : public ::testing::TestWithParam<Misuse> {};

TEST_P(CommandLineMisuse, IsOnePlainLineAndTheRightExitStatus) {
    TemporaryFolder folder;
    // Only a path: the folder is not created here. That it still does not exist at the end shows a
    // refused play stopped before writing any data.
    const auto data = folder.path() / "data";
    auto r =
        runProgram(GetParam().args + (GetParam().args.starts_with("play") ? " --data " + data.string() : ""));
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    // With a start position of 0, rfind can match at index 0 only, which makes it a "starts with"
    // test that does not search the rest.
    EXPECT_EQ(r.err.rfind("tarvena: ", 0), 0u) << r.err;
    // Counts line ends, so a message without its final newline (0) fails just as one of two lines
    // (2) does.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
    const std::string first = r.err.substr(0, r.err.find('\n'));
    EXPECT_NE(first.find(GetParam().says), std::string::npos) << first;
    EXPECT_LT(first.size(), 300u) << "a message a person can read";
    EXPECT_TRUE(r.out.empty()) << "nothing ran: " << r.out.substr(0, 200);
    EXPECT_FALSE(std::filesystem::exists(data)) << "nothing ran";
}

// Rows with status 2 are refused for what the arguments say, rows with 1 for a file or folder that
// fails. `nan` has rows of its own because it compares false with both ends of a range: a check
// for "below 10 or above 170" would let it through. The bundle and dataset rows name an output
// folder that does not exist either, yet expect the input's error, so the input has to be reported
// first.
INSTANTIATE_TEST_SUITE_P(
    Errors, CommandLineMisuse,
    ::testing::Values(
        Misuse{"frob", 2, "unknown command 'frob'"}, Misuse{"", 2, "a command is needed: play"},
        Misuse{"play --fps abc", 2, "not a whole number: 'abc'"},
        Misuse{"play --fps 0", 2, "'0' is not a whole number from 1 to 1000"},
        Misuse{"play --seed -3", 2, "'-3' is not a whole number from 0"},
        Misuse{"play --until -1", 2, "'-1' is not a number from 0 to 86400"},
        Misuse{"play --until nan", 2, "'nan' is not a number from 0 to 86400"},
        Misuse{"play --until 1e300", 2, "'1e300' is not a number from 0 to 86400"},
        Misuse{"play --server ftp://example.test/", 2,
               "--server: 'ftp://example.test/' is not an http or https address; see 'tarvena play --help'"},
        Misuse{"play --server http://", 2, "--server: 'http://': not an address: "},
        Misuse{"track", 2, "track needs PICTURES (JPEG or PNG pictures); see 'tarvena track --help'"},
        Misuse{"dataset", 2, "dataset needs a command: build"},
        Misuse{"track --fov", 2, "--fov needs a value; see 'tarvena track --help'"},
        Misuse{"serve --port 99999", 2, "--port: '99999' is not a whole number from 0 to 65535"},
        Misuse{"names NoScene", 2,
               "names: expected a scene of the build list (Extraccion, 01_PrincipalRA, Galeria, Buscador, "
               "Contacto, Valoracion, SkiScene, Inicio) but found 'NoScene'"},
        Misuse{"play --camera-fov nan", 2, "'nan' is not a number from 10 to 170"},
        Misuse{"play --camera-fov 5", 2, "'5' is not a number from 10 to 170"},
        Misuse{"play --speed 0", 2, "'0' is not a number from 0.1 to 100"},
        Misuse{"track --fov nan picture.png", 2, "'nan' is not a number from 10 to 170"},
        Misuse{"play --frob", 2, "play does not take '--frob'; see 'tarvena play --help'"},
        Misuse{"serve --port 0 --content /nonexistent-content", 1,
               "cannot serve content folder /nonexistent-content: No such file or directory"},
        Misuse{"play --timeline /nonexistent-folder/run.html", 1,
               "cannot write /nonexistent-folder/run.html: No such file or directory"},
        // Every failure of a command reads "tarvena: cannot VERB THING: REASON". An input the
        // command line names that cannot be read fails the command (1), whatever the command.
        Misuse{"play /nonexistent-scenario.scn", 1,
               "tarvena: cannot read /nonexistent-scenario.scn: No such file or directory"},
        Misuse{"bundle /nonexistent-source.json /nonexistent-folder/out.bundle", 1,
               "tarvena: cannot read /nonexistent-source.json: No such file or directory"},
        Misuse{"dataset build --description /nonexistent-dataset.xml --out /nonexistent-folder/d.dat", 1,
               "tarvena: cannot read /nonexistent-dataset.xml: "}));

// Only the start is compared; the reason after the colon is left open.
TEST(CommandLine, ACameraFileThatCannotBeReadFailsThePlay) {
    TemporaryFolder folder;
    auto r = runProgram("play --camera /nonexistent-film.webm --data " + (folder.path() / "data").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("tarvena: cannot read /nonexistent-film.webm: ", 0), 0u) << r.err;
}

TEST(CommandLine, AScenarioThatNamesAnObjectNoSceneHoldsIsABadScenario) {
    TemporaryFolder folder;
    const auto scenario = folder.path() / "typo.scn";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the program reads it. The misspelt BotonEnviarr is on the fourth line, counting
    // from 1.
    std::ofstream(scenario)
        << "fps 30\nscene Contacto\nat 1 type InputNombre Ana\nat 2 click BotonEnviarr\nuntil 3\n";
    auto r = runProgram("play " + scenario.string() + " --data " + (folder.path() / "data").string());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "tarvena: cannot play " + scenario.string() +
                  ": line 4: expected an object of the build's scenes ('tarvena names' lists them) but "
                  "found 'BotonEnviarr'\n");
    EXPECT_TRUE(r.out.empty());
}

TEST(CommandLine, NamesListsWhatEachSceneTakes) {
    auto contact = runProgram("names Contacto");
    EXPECT_EQ(contact.status, 0) << contact.err;
    EXPECT_EQ(contact.out.rfind("Contacto\n", 0), 0u) << contact.out;
    // The spaces around a name make it match as a whole column, and the newline after a verb puts
    // it last on its line. The parts are looked for separately, so this does not tie a verb to its
    // object.
    for (const char* line : {"  InputNombre  ", " type\n", "  BotonEnviar  ", " click\n"})
        EXPECT_NE(contact.out.find(line), std::string::npos) << line << "\n" << contact.out;
    EXPECT_EQ(contact.out.find("01_PrincipalRA"), std::string::npos) << "one scene only";

    auto all = runProgram("names");
    EXPECT_EQ(all.status, 0) << all.err;
    // A tap needs a collider and a behaviour that takes it; a name with a space is quoted as a
    // scenario line writes it; a template's copies are named as the world names them.
    for (const char* part :
         {"\n  ApoloXI ", " tap\n", "\n  \"Button Calendario der\" ", "\n  FilaSello(Clone) ",
          "\n  ScrollMirtel ", " scroll\n", "\n  PanelResultados ", "\nSkiScene\n"})
        EXPECT_NE(all.out.find(part), std::string::npos) << part << "\n" << all.out;
}

TEST(CommandLine, VersionAndHelpAnswerAndExitZero) {
    auto version = runProgram("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("tarvena ", 0), 0u) << version.out;
    auto help = runProgram("play --help");
    EXPECT_EQ(help.status, 0);
    for (const char* part : {"default: ", "60", "TARVENA_HOME", "TARVENA_CONTENT", "--timeline"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part << "\n" << help.out;
    // Each option that has a default says it.
    for (const auto& [command, parts] : std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"serve",
              {"default: 8731", "default: 127.0.0.1", "catalogue.sqlite)", "share/tarvena/content)"}},
             {"export-content", {"catalogue.sqlite)", "share/tarvena/content)"}},
             {"load-sample", {"catalogue.sqlite)"}},
             {"dataset build", {"La_Cama_Sol.dat in the current folder"}}}) {
        auto shown = runProgram(command + " --help");
        EXPECT_EQ(shown.status, 0) << command;
        // For paths only the tail is given, with the bracket that closes it, so the folders in
        // front may differ between machines.
        for (const auto& part : parts)
            EXPECT_NE(shown.out.find(part), std::string::npos) << command << ": " << part;
    }
}

TEST(CommandLine, OutputThatCannotBeWrittenFailsEveryCommandWithTheReason) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    TemporaryFolder folder;
    const std::string dir = folder.path().string();
    // The elements must all be of one type for the list to be deduced, hence the std::string
    // around the bare literals. load-sample comes before export-content, which names the same
    // catalogue.
    for (const std::string& command :
         {"track " + std::string(TARVENA_SOURCE_DIR) + "/assets/stamps/Luna.png", std::string("--version"),
          std::string("--help"), std::string("play --help"), std::string("names"),
          "load-sample --catalogue " + dir + "/catalogue.sqlite",
          "export-content " + dir + "/site --catalogue " + dir + "/catalogue.sqlite"}) {
        // /dev/full opens normally and then fails writes with "No space left on device". A text as
        // short as the version may sit in a buffer until the end, so the program has to notice a
        // failure of the last flush too.
        auto r = runProgram(command, "/dev/full");
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_EQ(r.err, "tarvena: cannot write to standard output: No space left on device\n") << command;
    }
}

TEST(CommandLine, AClosedPipeEndsThePlayQuietlyAsUnixToolsDo) {
    // Started with SIGPIPE ignored, so that its writes fail with EPIPE instead: the trace's reader
    // going away still ends the program by that signal, with nothing said.
    TemporaryFolder folder;
    // The exit status goes through a file because a pipeline reports the status of its last
    // command, here head.
    const auto err = folder.path() / "err", status = folder.path() / "status";
    // An ignored signal stays ignored in the programs a shell starts, which is how the trap
    // reaches the program. head leaves after one line and so closes the reading end while the play
    // still has trace to write.
    const std::string cmd = "(trap '' PIPE; " + std::string(TARVENA_PROGRAM) + " play " + TARVENA_SOURCE_DIR +
                            "/scenarios/tour.scn --json --data " + (folder.path() / "data").string() + " 2>" +
                            err.string() + "; echo $? >" + status.string() + ") | head -n 1 >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    // A shell reports death by a signal as 128 plus its number: SIGPIPE is 13, so 141. The newline
    // is echo's.
    EXPECT_EQ(readBytes(status), "141\n");
    EXPECT_EQ(readBytes(err), "");
}

TEST(CommandLine, DatasetBuildWritesIntoTheCurrentFolder) {
    TemporaryFolder folder;
    // The cd happens in the child shell, so the test's own current folder is untouched. A relative
    // TARVENA_PROGRAM would be looked up from the temporary folder.
    const std::string cmd = "cd " + folder.path().string() + " && " + TARVENA_PROGRAM + " dataset build";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "La_Cama_Sol.dat"));
}

TEST(CommandLine, ATraceThatCannotBeWrittenFailsTheRunWithTheReason) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    TemporaryFolder folder;
    auto r = runProgram("play " + std::string(TARVENA_SOURCE_DIR) + "/scenarios/contact.scn --data " +
                            (folder.path() / "data").string(),
                        "/dev/full");
    EXPECT_EQ(r.status, 1);
    // The whole of standard error is compared, so the failure must be told once, however many
    // trace lines could not be written.
    EXPECT_EQ(r.err, "tarvena: cannot write the trace to standard output: No space left on device\n");
}

TEST(CommandLine, FileNamesReachTheTerminalEscaped) {
    // A name that would set the terminal's title and forge a line of its own.
    TemporaryFolder folder;
    const std::string hostile = "evil\x1b]0;pwned\x07\nLuna: forged";
    const auto notAPicture = folder.path() / (hostile + ".png");
    std::ofstream(notAPicture) << "not a picture";
    const auto picture = folder.path() / (hostile + ".jpg");
    // A real picture beside the broken one, so that the name is shown on both streams: the loop
    // below expects it in the output as well as in the errors.
    std::filesystem::copy_file(std::filesystem::path(TARVENA_SOURCE_DIR) / "assets/stamps/Luna.png", picture);

    // Single quotes carry the control characters and the newline through the shell unchanged; the
    // name must not hold a single quote itself.
    auto r = runProgram("track '" + notAPicture.string() + "' '" + picture.string() + "'");
    EXPECT_EQ(r.status, 1);
    for (const std::string& shown : {r.out, r.err}) {
        EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
        EXPECT_EQ(shown.find('\x07'), std::string::npos) << shown;
        // The words themselves may appear; what must not is a real newline before them, which
        // would make them a line of their own.
        EXPECT_EQ(shown.find("\nLuna: forged"), std::string::npos) << shown;
        // A raw string, so the backslashes are literal: the escape byte is expected as the four
        // characters \x1B, the newline as \n.
        EXPECT_NE(shown.find(R"(evil\x1B]0;pwned\x07\nLuna: forged)"), std::string::npos) << shown;
    }
}

TEST(CommandLine, ABundleOfAClassTheAppDoesNotKnowIsRefused) {
    TemporaryFolder folder;
    const auto& dir = folder.path();
    std::ofstream(dir / "odd.json")
        << R"({"name": "raro", "main": "Raro", "templates": [{"id": "raro", "name": "Raro",
        "components": [{"type": "NoSuchBehaviour"}]}], "resources": {}})";
    auto r = runProgram("bundle " + (dir / "odd.json").string() + " " + (dir / "odd.bundle").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("tarvena: ", 0), 0u);
    EXPECT_NE(r.err.find("NoSuchBehaviour"), std::string::npos) << r.err;
    // A refused source must not leave a bundle behind, not even a partial one.
    EXPECT_FALSE(std::filesystem::exists(dir / "odd.bundle"));
    // The counterpart: the app's own sources still build, so the refusal above is not one that
    // turns down everything.
    for (const char* name : {"luna", "catedral", "calendario", "magdalena"}) {
        auto good = runProgram("bundle " + std::string(TARVENA_SOURCE_DIR) + "/content/" + name + ".json " +
                               (dir / name).string() + ".bundle");
        EXPECT_EQ(good.status, 0) << name << ": " << good.err;
    }
}

}  // namespace
