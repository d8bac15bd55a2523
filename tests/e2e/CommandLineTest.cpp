#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/ProgramRun.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using e2e::runProgram;

struct Misuse {
    std::string args;
    int status;
    std::string says;  // a part of the first line, which starts "tarvena: "
};

void PrintTo(const Misuse& m, std::ostream* out) {
    *out << m.args;
}

class CommandLineMisuse : public ::testing::TestWithParam<Misuse> {};

TEST_P(CommandLineMisuse, IsOnePlainLineAndTheRightExitStatus) {
    TemporaryFolder folder;
    const auto data = folder.path() / "data";
    auto r =
        runProgram(GetParam().args + (GetParam().args.starts_with("play") ? " --data " + data.string() : ""));
    EXPECT_EQ(r.status, GetParam().status) << r.err;
    EXPECT_EQ(r.err.rfind("tarvena: ", 0), 0u) << r.err;
    const std::string first = r.err.substr(0, r.err.find('\n'));
    EXPECT_NE(first.find(GetParam().says), std::string::npos) << first;
    EXPECT_LT(first.size(), 300u) << "a message a person can read";
    EXPECT_TRUE(r.out.empty()) << "nothing ran: " << r.out.substr(0, 200);
    EXPECT_FALSE(std::filesystem::exists(data)) << "nothing ran";
}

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
        Misuse{"play --server ftp://example.test/", 2, "not an http or https address"},
        Misuse{"play --camera-fov nan", 2, "'nan' is not a number from 10 to 170"},
        Misuse{"play --camera-fov 5", 2, "'5' is not a number from 10 to 170"},
        Misuse{"track --fov nan picture.png", 2, "'nan' is not a number from 10 to 170"},
        Misuse{"play --frob", 2, "--frob"},
        Misuse{"serve --port 0 --content /nonexistent-content", 1,
               "cannot serve content folder /nonexistent-content: No such file or directory"},
        Misuse{"play --timeline /nonexistent-folder/run.html", 1,
               "cannot write /nonexistent-folder/run.html: No such file or directory"},
        // Every failure of a command reads "tarvena: cannot VERB THING: REASON".
        Misuse{"play /nonexistent-scenario.scn", 2,
               "tarvena: cannot read /nonexistent-scenario.scn: No such file or directory"},
        Misuse{"bundle /nonexistent-source.json /nonexistent-folder/out.bundle", 1,
               "tarvena: cannot read /nonexistent-source.json: No such file or directory"},
        Misuse{"dataset build --description /nonexistent-dataset.xml --out /nonexistent-folder/d.dat", 1,
               "tarvena: cannot read /nonexistent-dataset.xml: "}));

TEST(CommandLine, VersionAndHelpAnswerAndExitZero) {
    auto version = runProgram("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("tarvena ", 0), 0u) << version.out;
    auto help = runProgram("play --help");
    EXPECT_EQ(help.status, 0);
    for (const char* part : {"default: ", "60", "TARVENA_HOME", "TARVENA_CONTENT", "--timeline"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part << "\n" << help.out;
}

TEST(CommandLine, ATraceThatCannotBeWrittenFailsTheRunWithTheReason) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    TemporaryFolder folder;
    auto r = runProgram("play " + std::string(TARVENA_SOURCE_DIR) + "/scenarios/contact.scn --data " +
                            (folder.path() / "data").string(),
                        "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarvena: cannot write the trace to standard output: No space left on device\n");
}

TEST(CommandLine, FileNamesReachTheTerminalEscaped) {
    // A name that would set the terminal's title and forge a line of its own.
    TemporaryFolder folder;
    const std::string hostile = "evil\x1b]0;pwned\x07\nLuna: forged";
    const auto notAPicture = folder.path() / (hostile + ".png");
    std::ofstream(notAPicture) << "not a picture";
    const auto picture = folder.path() / (hostile + ".jpg");
    std::filesystem::copy_file(std::filesystem::path(TARVENA_SOURCE_DIR) / "assets/stamps/Luna.png", picture);

    auto r = runProgram("track '" + notAPicture.string() + "' '" + picture.string() + "'");
    EXPECT_EQ(r.status, 1);
    for (const std::string& shown : {r.out, r.err}) {
        EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
        EXPECT_EQ(shown.find('\x07'), std::string::npos) << shown;
        EXPECT_EQ(shown.find("\nLuna: forged"), std::string::npos) << shown;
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
    EXPECT_FALSE(std::filesystem::exists(dir / "odd.bundle"));
    for (const char* name : {"luna", "catedral", "calendario", "magdalena"}) {
        auto good = runProgram("bundle " + std::string(TARVENA_SOURCE_DIR) + "/content/" + name + ".json " +
                               (dir / name).string() + ".bundle");
        EXPECT_EQ(good.status, 0) << name << ": " << good.err;
    }
}

}  // namespace
