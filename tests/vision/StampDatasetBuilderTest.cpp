/*
 * Builds stamp datasets from descriptions on disk and checks both outcomes. Descriptions with one
 * bad target must be refused with an error naming the file and the reason, and the packaged one
 * must give templates equal to its designs shrunk. Each bad description is the packaged text with
 * one element swapped, written to a temporary folder, while the stamp pictures still come from the
 * source tree.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <opencv2/imgproc.hpp>
#include <sstream>

#include "platform/vision/GreyFrame.h"
#include "platform/vision/StampDatasetBuilder.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/vision/StampDesigns.h"

namespace {

const std::filesystem::path kSource(TARVENA_SOURCE_DIR);

// A file that cannot be opened gives an empty string here, which replaced() then turns into an
// exception.
std::string packagedDescription() {
    std::ifstream in(kSource / "assets/StreamingAssets/ImageTargets/La_Cama_Sol.xml");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Swaps the first occurrence only, in its own copy of the text. It throws when there is none,
// since a case left unedited would test the ordinary description instead.
std::string replaced(std::string text, const std::string& what, const std::string& with) {
    const auto at = text.find(what);
    if (at == std::string::npos) throw std::runtime_error("no " + what + " in the description");
    return text.replace(at, what.size(), with);
}

// A build gives only what reading it back accepts: a dataset the tracker would refuse is refused
// when it is built, naming the description and the target.
TEST(StampDatasetBuilder, RefusesWhatTheTrackerWouldRefuseToRead) {
    // Has to match the packaged description character for character, down to the six decimals, or
    // every case fails in replaced().
    const std::string luna = R"(<ImageTarget name="Luna" size="40.000000 30.000000"/>)";
    const std::string description = packagedDescription();
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"infinite", replaced(description, luna, R"(<ImageTarget name="Luna" size="inf 30"/>)"),
         "target Luna: printed size out of bounds"},
        {"too large for the format's bound",
         replaced(description, luna, R"(<ImageTarget name="Luna" size="1e30 7.5e29"/>)"),
         "target Luna: printed size out of bounds"},
        {"not a number", replaced(description, luna, R"(<ImageTarget name="Luna" size="nan 30"/>)"),
         "Luna has no printed size"},
        {"zero", replaced(description, luna, R"(<ImageTarget name="Luna" size="0 30"/>)"),
         "Luna has no printed size"},
        {"given twice", replaced(description, luna, luna + luna), "target Luna is given twice"},
        {"a name with a control byte",
         replaced(description, luna, R"(<ImageTarget name="Lu&#27;na" size="40 30"/>)"), "not plain text"},
    };
    for (const auto& c : cases) {
        TemporaryFolder folder;
        const auto file = folder.path() / "La_Cama_Sol.xml";
        // The unnamed stream closes at the end of this statement, so the whole text is on disk
        // before build() reads it.
        std::ofstream(file) << c.text;
        auto built = runtime::StampDatasetBuilder::build(file, kSource / "assets/stamps");
        ASSERT_FALSE(built) << c.what;
        // Searching backwards from position 0 can match only at the very start, so this checks a
        // prefix.
        EXPECT_EQ(built.error().message.rfind("cannot read " + file.string() + ": ", 0), 0u)
            << c.what << ": " << built.error().message;
        EXPECT_NE(built.error().message.find(c.reason), std::string::npos)
            << c.what << ": " << built.error().message;
    }
}

// The template the frame is aligned with is each design as drawn, only shrunk: none of the blur
// its shrunk views are made with reaches it.
TEST(StampDatasetBuilder, TheTemplateIsTheDesignAsDrawn) {
    auto built = runtime::StampDatasetBuilder::build(
        kSource / "assets/StreamingAssets/ImageTargets/La_Cama_Sol.xml", kSource / "assets/stamps");
    ASSERT_TRUE(built) << built.error().message;
    // The loop pairs targets with designs by index, so the counts must agree first.
    ASSERT_EQ(built->targets.size(), stampDesigns().size());
    for (std::size_t i = 0; i < built->targets.size(); ++i) {
        const auto& t = built->targets[i];
        cv::Mat shrunk;
        cv::resize(runtime::greyOf(stampDesigns()[i]), shrunk, t.templateImage.size(), 0, 0, cv::INTER_AREA);
        // This norm is the largest difference at any single pixel, so 0 demands that every pixel
        // be equal.
        EXPECT_EQ(cv::norm(shrunk, t.templateImage, cv::NORM_INF), 0) << t.name;
    }
}

}  // namespace
