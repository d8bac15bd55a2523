// Pictures given as the camera or to `track`: a photo is read down to the side the tracker works
// at, and a picture that claims more than a photo holds is refused from its header, never decoded.
#include <gtest/gtest.h>
#include <spng.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/image/JpegEncoder.h"
#include "platform/image/PictureOrientation.h"
#include "platform/image/PngEncoder.h"
#include "platform/vision/CameraFeed.h"
#include "platform/vision/SyntheticCamera.h"
#include "tests/image/CraftedPictures.h"
#include "tests/image/ExifSegment.h"
#include "tests/image/PrintJpeg.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/vision/StampDesigns.h"

namespace {

using runtime::CameraFeed;

void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a feed or the program opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> oneBitPng(std::uint32_t side) {
    // Rows are padded to whole bytes, hence the rounding up: a side of 64 takes 8 bytes a row and
    // 512 in all.
    return runtime::test::pngOfRows(
        side, side, 1, SPNG_COLOR_TYPE_GRAYSCALE,
        std::vector<std::uint8_t>(static_cast<std::size_t>((side + 7) / 8) * side, 0x5a));
}

std::string textOf(const std::filesystem::path& file) {
    const auto bytes = fileBytes(file);
    return std::string(bytes.begin(), bytes.end());
}

// A phone's 12-megapixel photo of the moon stamp on a busy table.
const runtime::Picture& moonPhoto() {
    // Rendered on the first call and kept, since a picture of this size is costly to make.
    static const runtime::Picture photo =
        runtime::SyntheticCamera({4032, 3024}, stampDesigns())
            .render({{.design = targetIndex("Luna"), .size = 0.4}}, {.noiseSigma = 2}, 11)
            .picture;
    return photo;
}

TEST(CameraFeed, OnePictureIsHeldBeforeTheCameraForTheWholeRun) {
    TemporaryFolder folder;
    const auto file = folder.path() / "luna.png";
    std::filesystem::copy_file(std::filesystem::path(TARVENA_SOURCE_DIR) / "assets/stamps/Luna.png", file);
    // No video opener: a picture is never read as a film.
    auto feed = CameraFeed::open(file);
    ASSERT_TRUE(feed) << feed.error().message;
    const auto& design = stampDesigns()[static_cast<std::size_t>(targetIndex("Luna"))];
    for (int frame = 0; frame < 3; ++frame) {
        auto next = feed->next();
        // The first check rules out an error, the second a feed that has ended; only then may the
        // picture be looked at.
        ASSERT_TRUE(next && *next) << "frame " << frame;
        EXPECT_EQ((*next)->width, design.width);
        EXPECT_EQ((*next)->rgba, design.rgba) << "frame " << frame;
    }
}

TEST(CameraFeed, APhotoIsReadDownToTheSideTheTrackerWorksAt) {
    TemporaryFolder folder;
    const auto jpeg = folder.path() / "photo.jpg";
    writeBytes(jpeg, runtime::JpegEncoder::encode(moonPhoto(), 90));
    auto read = CameraFeed::readPicture(jpeg);
    ASSERT_TRUE(read) << read.error().message;
    EXPECT_EQ(read->width, CameraFeed::kWorkingSide);
    // The photo is 4032x3024, a ratio of 4 to 3, so its height comes down to three quarters of the
    // working side.
    EXPECT_EQ(read->height, CameraFeed::kWorkingSide * 3 / 4);

    // `track` finds the stamp in the photo as it is.
    const auto out = folder.path() / "out", err = folder.path() / "err";
    // Output and errors go to separate files, so the result can be searched on its own and the
    // errors shown if the program fails.
    const std::string cmd =
        std::string(TARVENA_PROGRAM) + " track " + jpeg.string() + " >" + out.string() + " 2>" + err.string();
    EXPECT_EQ(std::system(cmd.c_str()), 0) << textOf(err);
    EXPECT_NE(textOf(out).find("photo.jpg: Luna inliers="), std::string::npos) << textOf(out);
}

// `track --json` of one picture: its object, and what it said on standard error.
std::pair<nlohmann::json, std::string> trackJson(const std::filesystem::path& picture) {
    // Both files land beside the picture, so its folder must be writable, and a second call in the
    // same folder overwrites the first one's output.
    const auto out = picture.parent_path() / "out", err = picture.parent_path() / "err";
    const std::string cmd = std::string(TARVENA_PROGRAM) + " track --json '" + picture.string() + "' >" +
                            out.string() + " 2>" + err.string();
    const int status = std::system(cmd.c_str());
    // A failed run yields an object with only a status, so the callers' check for "stamps" fails
    // and prints the error text with it.
    if (status != 0) return {nlohmann::json{{"status", status}}, textOf(err)};
    return {nlohmann::json::parse(textOf(out)), textOf(err)};
}

// The largest distance between the corners `track` gave for its one stamp and `expected`.
double cornerError(const nlohmann::json& seen, const std::array<cv::Point2f, 4>& expected) {
    // With no stamp, or more than one, there is nothing to compare; the huge distance makes a
    // caller's upper bound fail.
    if (!seen.contains("stamps") || seen["stamps"].size() != 1) return 1e9;
    const auto& corners = seen["stamps"][0]["corners"];
    double worst = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // Corners are paired by index, so a stamp found in the right place but turned a quarter
        // still counts as far off. A corner out by 3 across and 4 down is 5 away.
        worst = std::max(worst, std::hypot(corners[i][0].get<double>() - expected[i].x,
                                           corners[i][1].get<double>() - expected[i].y));
    }
    return worst;
}

TEST(CameraFeed, TrackFindsTheStampInItsPrintFile) {
    // The design as its printer's file holds it: YCCK with the inks stored inverted.
    TemporaryFolder folder;
    const auto file = folder.path() / "luna-print.jpg";
    const auto& design = stampDesigns()[static_cast<std::size_t>(targetIndex("Luna"))];
    writeBytes(file, runtime::test::printJpeg(design, {}));
    const auto [seen, err] = trackJson(file);
    ASSERT_TRUE(seen.contains("stamps")) << seen.dump() << err;
    ASSERT_EQ(seen["stamps"].size(), 1u) << seen.dump();
    EXPECT_EQ(seen["stamps"][0]["name"], "Luna");
    const float w = static_cast<float>(design.width), h = static_cast<float>(design.height);
    // The design fills the whole picture, so its corners are the picture's own, clockwise from the
    // top left, each to be met within 2 pixels.
    EXPECT_LT(cornerError(seen, {{{0, 0}, {w, 0}, {w, h}, {0, h}}}), 2) << seen.dump();
}

TEST(CameraFeed, APhotoTakenSidewaysIsTrackedAsItIsSeen) {
    // A phone held on its side stores the frame turned a quarter and tags it to be turned back.
    const auto shot = designCamera().render(
        {{.design = targetIndex("Luna"), .size = 0.6, .rollDegrees = 12, .centre = {0.45, 0.55}}}, {}, 5);
    TemporaryFolder folder;
    const auto file = folder.path() / "sideways.jpg";
    // Orientation 8 turns the pixels a quarter anticlockwise before they are stored, and tag 6
    // asks for a quarter clockwise on reading, so the two cancel out.
    writeBytes(file, runtime::test::withExif(runtime::JpegEncoder::encode(
                                                 runtime::PictureOrientation::upright(shot.picture, 8), 92),
                                             runtime::test::orientationTiff(6)));
    const auto read = CameraFeed::readPicture(file);
    ASSERT_TRUE(read) << read.error().message;
    // Were the tag ignored, the sides would come out swapped, as 480x640.
    EXPECT_EQ(read->width, 640);
    EXPECT_EQ(read->height, 480);

    const auto [seen, err] = trackJson(file);
    ASSERT_TRUE(seen.contains("stamps")) << seen.dump() << err;
    ASSERT_EQ(seen["stamps"].size(), 1u) << seen.dump();
    EXPECT_EQ(seen["stamps"][0]["name"], "Luna");
    // The expected corners belong to the shot before it was turned, so this also shows that
    // `track` reports positions in the upright picture, not in the stored one.
    EXPECT_LT(cornerError(seen, shot.corners[0]), 3) << seen.dump();
}

TEST(CameraFeed, AnOrientationThatCannotBeReadIsToldAndThePictureStillRead) {
    TemporaryFolder folder;
    const auto file = folder.path() / "photo.jpg";
    const auto jpeg = runtime::JpegEncoder::encode(stampDesigns()[0], 90);
    // The header takes 8 bytes and the entry count 2, which makes the 10 bytes named in the note;
    // the count of 65535 promises entries that are not there.
    writeBytes(file, runtime::test::withExif(jpeg, runtime::test::TiffWriter().header().u16(0xFFFF).data()));
    std::vector<std::string> notes;
    // The folder is opened here rather than the file, yet the note must still name the picture
    // inside it.
    auto feed = CameraFeed::open(folder.path(), {}, [&](const std::string& note) { notes.push_back(note); });
    ASSERT_TRUE(feed) << feed.error().message;
    auto next = feed->next();
    ASSERT_TRUE(next && *next);
    EXPECT_EQ((*next)->width, stampDesigns()[0].width);
    // One picture gives exactly one note, so a repeated warning fails here.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0], file.string() +
                            ": EXIF: the first directory's 65535 entries run past the 10 bytes of data; the "
                            "picture is shown as stored");

    // `track` says so on standard error, and tracks the picture as stored.
    const auto [seen, err] = trackJson(file);
    EXPECT_TRUE(seen.contains("stamps")) << seen.dump();
    // Equality, not a search: the note must be the same one the feed gave, and nothing else may
    // appear on standard error.
    EXPECT_EQ(err, "tarvena: " + notes[0] + "\n");
}

// The rows sit on either side of the limits. 8192x6400 is exactly 52428800 pixels and passes,
// while one more row of pixels is too many. 20000x100 is only 2 million pixels but fails on its
// width, and the 18-megapixel PNG is under the general limit but over the lower one for PNGs.
TEST(CameraFeed, APictureThatClaimsMoreThanAPhotoIsRefusedFromItsHeader) {
    using runtime::test::withJpegSides;
    using runtime::test::withPngSides;
    const auto smallJpeg = runtime::JpegEncoder::encode(stampDesigns()[0], 80);
    const auto smallPng = runtime::PngEncoder::encode(stampDesigns()[0]);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;  // empty: within the limits, so the decoder gets as far as the data
    } cases[] = {
        {"1-bit PNG of 16000x16000", withPngSides(oneBitPng(64), 16000, 16000),
         "PNG: 16000x16000 is 256000000 pixels, over the 52428800-pixel limit"},
        {"JPEG past 50 megapixels", withJpegSides(smallJpeg, 8192, 6401),
         "JPEG: 8192x6401 is 52436992 pixels, over the 52428800-pixel limit"},
        {"JPEG of 50 megapixels", withJpegSides(smallJpeg, 8192, 6400), ""},
        {"JPEG wider than a photo", withJpegSides(smallJpeg, 20000, 100), "exceeds the 16384-pixel limit"},
        {"PNG photo of 18 megapixels", withPngSides(smallPng, 4500, 4000),
         "PNG: 4500x4000 is 18000000 pixels, over the 16777216-pixel limit (a PNG is decoded at its full "
         "size)"},
    };
    TemporaryFolder folder;
    for (const auto& c : cases) {
        // A JPEG starts with the byte 0xFF and a PNG does not, so the first byte picks the
        // extension.
        const auto file = folder.path() / (std::string(c.what) + (c.bytes[0] == 0xFF ? ".jpg" : ".png"));
        writeBytes(file, c.bytes);
        auto feed = CameraFeed::open(file);
        // Even the row within the limits must fail to open, because its data is that of a much
        // smaller picture than its header claims.
        ASSERT_FALSE(feed) << c.what;
        const std::string& message = feed.error().message;
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // message begins with the file's name.
        EXPECT_EQ(message.rfind("cannot read " + file.string() + ": ", 0), 0u) << message;
        // An empty reason means the size check let the picture through, so the error must come
        // from the data and not mention a limit.
        if (*c.reason)
            EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
        else
            EXPECT_EQ(message.find("limit"), std::string::npos) << c.what << ": " << message;
    }
}

}  // namespace
