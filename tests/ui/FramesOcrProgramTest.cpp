// The program's own frames carry the UI: what `play --frames` writes is read back as a person would.
#include <gtest/gtest.h>

#include "tests/e2e/ProgramRun.h"
#include "tests/ui/Ocr.h"

TEST(FramesOcrProgram, ThePlayedSearchShowsItsRowsInTheWrittenFrames) {
    TemporaryFolder scratch;
    // Frames 1 and 51 of the search at 30 frames a second: the start-up search for 2019 has its rows.
    const auto r =
        e2e::runProgram("play " + std::string(TARVENA_SOURCE_DIR) + "/scenarios/search.scn --data " +
                        (scratch.path() / "data").string() + " --until 1.9 --frame-every 50 --frames " +
                        (scratch.path() / "frames").string());
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = readWithOcr(scratch.path() / "frames" / "000001.png");
    for (const char* name :
         {"Catedral de Valdoria", "Belén de la plaza mayor", "Inés Calvar, científica", "Buscar"})
        EXPECT_NE(text.find(name), std::string::npos) << name << " not read in:\n" << text;
}
