/*
 * Writes PNG files into a scratch folder and checks both the file and what else is left in the
 * folder. After each success or failure the listing must show just the expected entry, which is
 * how a forgotten temporary file would be noticed. Failures must come back as an error with a
 * message and leave an earlier file as it was.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/image/PictureDecoder.h"
#include "platform/image/PngFileWriter.h"
#include "tests/image/TestPictures.h"
#include "tests/support/TemporaryFolder.h"

namespace runtime {
namespace {

namespace fs = std::filesystem;

class PngFileWriterTest : public testing::Test {
protected:
    // Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty vector
    // and no error, so a missing file shows up in the comparison that follows.
    static std::vector<std::uint8_t> read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Lists the top level only, as bare names. The order of a directory listing is not specified,
    // so comparing the result directly works for a single entry; more would need sorting.
    std::vector<fs::path> files() const {
        std::vector<fs::path> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename());
        return names;
    }

    ::TemporaryFolder scratch_;
    // Must stay declared after scratch_, since members are initialised in that order and this one
    // reads its path.
    const fs::path folder_ = scratch_.path();
};

TEST_F(PngFileWriterTest, WritesADecodablePngAndNoTemporaryFile) {
    const fs::path path = folder_ / "CameraScreenshot.png";
    const Picture picture = test::noisePicture(9, 5);
    const auto written = writePngFile(path, picture);
    ASSERT_TRUE(written) << written.error().message;

    EXPECT_EQ(files(), std::vector<fs::path>{"CameraScreenshot.png"});
    const auto decoded = PictureDecoder::decode(read(path));
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(decoded->rgba, picture.rgba);
}

TEST_F(PngFileWriterTest, ReplacesAnExistingFile) {
    const fs::path path = folder_ / "shot.png";
    // The first picture gives a much longer file than the 3 x 2 one that follows, and another
    // seed, so leftovers of the old content would be seen.
    ASSERT_TRUE(writePngFile(path, test::noisePicture(40, 40, 1)));
    const Picture second = test::noisePicture(3, 2, 2);
    ASSERT_TRUE(writePngFile(path, second));

    EXPECT_EQ(files(), std::vector<fs::path>{"shot.png"});
    const auto decoded = PictureDecoder::decode(read(path));
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(decoded->width, 3);
    EXPECT_EQ(decoded->rgba, second.rgba);
}

TEST_F(PngFileWriterTest, FailedEncodeKeepsTheOldFileAndSaysWhy) {
    const fs::path path = folder_ / "shot.png";
    ASSERT_TRUE(writePngFile(path, test::noisePicture(4, 4)));
    const auto before = read(path);

    // A 4 x 4 picture with no pixels cannot be encoded, so the failure comes before there is
    // anything to put in the old file's place.
    const auto written = writePngFile(path, Picture{4, 4, {}});
    EXPECT_FALSE(written);
    EXPECT_FALSE(written.error().message.empty());
    EXPECT_EQ(read(path), before);
    EXPECT_EQ(files(), std::vector<fs::path>{"shot.png"});
}

TEST_F(PngFileWriterTest, MissingFolderIsAnErrorNotACrash) {
    const auto written = writePngFile(folder_ / "absent" / "shot.png", test::noisePicture(2, 2));
    EXPECT_FALSE(written);
    // The message has to contain the path, so that a reader learns which folder was wrong.
    EXPECT_NE(written.error().message.find("absent"), std::string::npos) << written.error().message;
}

// A path that is a folder cannot be replaced; the temporary must not be left behind.
TEST_F(PngFileWriterTest, FailedRenameRemovesTheTemporary) {
    // The inner folder keeps the target from being empty. It does not appear in the listing below,
    // which does not descend.
    fs::create_directories(folder_ / "occupied" / "inside");
    const auto written = writePngFile(folder_ / "occupied", test::noisePicture(2, 2));
    EXPECT_FALSE(written);
    EXPECT_FALSE(written.error().message.empty());
    EXPECT_EQ(files(), std::vector<fs::path>{"occupied"});
}

}  // namespace
}  // namespace runtime
