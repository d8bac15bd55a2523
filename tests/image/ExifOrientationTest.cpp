// Photos turned as they are seen: the EXIF orientation of a JPEG, read within its segment's bytes
// however its offsets and counts lie.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/image/ExifOrientation.h"
#include "platform/image/JpegEncoder.h"
#include "platform/image/PictureDecoder.h"
#include "tests/image/ExifSegment.h"
#include "tests/image/StampDesign.h"

namespace runtime {
namespace {

using test::TiffWriter;

// Names a corner of the picture as seen; the stored corners are told apart by the fields of
// Orientation.
enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// Where the stored picture's top-left, top-right and bottom-left corners are seen, as the
// orientation tag's eight values are defined ("row 0 is the visual right-hand side ...").
struct Orientation {
    int tag;
    // Three corners fix the whole mapping: the first is the origin, the other two give the
    // directions in which stored x and y run. The fourth follows from them.
    Corner storedTopLeft, storedTopRight, storedBottomLeft;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter, which
// it would otherwise print as raw bytes.
void PrintTo(const Orientation& o, std::ostream* os) {
    *os << "orientation " << o.tag;
}

class EveryOrientation : public testing::TestWithParam<Orientation> {};

// Computes each pixel's seen place from the corner table alone and compares the whole picture, so
// a turn in the wrong direction or a missing mirror fails even where the sides are right.
TEST_P(EveryOrientation, PutsEachPixelOfTheDesignWhereItIsSeen) {
    const Orientation o = GetParam();
    // The design as a camera stored it (400 x 300), and the same file as decoded without the tag.
    const auto jpeg = JpegEncoder::encode(test::stampDesign("Luna"), 95);
    // The reference is the decoded JPEG, not the design itself: both pictures then carry the same
    // compression loss and can be compared exactly.
    const auto stored = PictureDecoder::decode(jpeg);
    ASSERT_TRUE(stored);
    const Picture& design = *stored;
    const auto decoded = PictureDecoder::decode(test::withExif(jpeg, test::orientationTiff(o.tag)));
    ASSERT_TRUE(decoded) << decoded.error().message;
    // Tags 5 to 8 exchange rows and columns, so 400 x 300 is seen as 300 x 400.
    const bool sidesSwap = o.tag >= 5;
    ASSERT_EQ(decoded->width, sidesSwap ? design.height : design.width);
    ASSERT_EQ(decoded->height, sidesSwap ? design.width : design.height);

    // The seen place of a stored pixel, from the seen places of three stored corners.
    const auto seenCorner = [&](Corner c) {
        return std::pair<int, int>{c == TopRight || c == BottomRight ? decoded->width - 1 : 0,
                                   c == BottomLeft || c == BottomRight ? decoded->height - 1 : 0};
    };
    const auto [ox, oy] = seenCorner(o.storedTopLeft);
    const auto [rx, ry] = seenCorner(o.storedTopRight);
    const auto [dx, dy] = seenCorner(o.storedBottomLeft);
    // Copied only for its sides: the loop below writes every pixel, since each stored pixel has
    // its own seen place.
    Picture expected = *decoded;
    for (int y = 0; y < design.height; ++y) {
        for (int x = 0; x < design.width; ++x) {
            // Multiplying before dividing keeps this exact, as each corner difference is zero or
            // plus or minus the divisor. For tag 6 the corners are (299, 0), (299, 399) and (0,
            // 0), so sx = 299 - y and sy = x: stored pixel (10, 20) is seen at (279, 10).
            const int sx = ox + (rx - ox) * x / (design.width - 1) + (dx - ox) * y / (design.height - 1);
            const int sy = oy + (ry - oy) * x / (design.width - 1) + (dy - oy) * y / (design.height - 1);
            // Four bytes a pixel; the row is widened to ptrdiff_t before it is multiplied, so the
            // offset is not computed in int.
            std::copy_n(design.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * design.width + x) * 4, 4,
                        expected.rgba.begin() + (static_cast<std::ptrdiff_t>(sy) * decoded->width + sx) * 4);
        }
    }
    // Compared inside EXPECT_TRUE so that a failure prints this short message and not the contents
    // of both buffers.
    EXPECT_TRUE(decoded->rgba == expected.rgba) << "pixels off their seen places";
}

// Each row gives the seen places of the stored top-left, top-right and bottom-left corners. Tag 3,
// a half turn, sends top-left to bottom-right, top-right to bottom-left and bottom-left to
// top-right.
INSTANTIATE_TEST_SUITE_P(Tags, EveryOrientation,
                         testing::Values(Orientation{1, TopLeft, TopRight, BottomLeft},
                                         Orientation{2, TopRight, TopLeft, BottomRight},
                                         Orientation{3, BottomRight, BottomLeft, TopRight},
                                         Orientation{4, BottomLeft, BottomRight, TopLeft},
                                         Orientation{5, TopLeft, BottomLeft, TopRight},
                                         Orientation{6, TopRight, BottomRight, TopLeft},
                                         Orientation{7, BottomRight, TopRight, BottomLeft},
                                         Orientation{8, BottomLeft, TopLeft, BottomRight}));

// The 400 x 300 design with tag 6 is seen as 300 x 400; its longer side, now the height, is halved
// to 200 and the width to 150.
TEST(ExifOrientation, ATurnedPhotoIsFittedToItsSeenSides) {
    PictureLimits limits;
    limits.fitSide = 200;
    const auto decoded = PictureDecoder::decode(
        test::withExif(JpegEncoder::encode(test::stampDesign("Luna"), 90), test::orientationTiff(6)), limits);
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(decoded->width, 150);
    EXPECT_EQ(decoded->height, 200);
}

// ---- The reader against what a file may say ----

struct TiffCase {
    // Also becomes the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<std::uint8_t> tiff;
    // Compared only when `error` is null; the failing cases put 0 here.
    int orientation;    // when read
    const char* error;  // else the reason, in part
};

void PrintTo(const TiffCase& c, std::ostream* os) {
    *os << c.name;
}

// One suite serves both outcomes: a null `error` means the data must be read, any other value is
// text that the message must contain.
class ReadsTiff : public testing::TestWithParam<TiffCase> {};

TEST_P(ReadsTiff, GivesTheOrientationOrSaysWhyNot) {
    const auto read = ExifOrientation::read(GetParam().tiff);
    if (GetParam().error == nullptr) {
        ASSERT_TRUE(read) << read.error().message;
        EXPECT_EQ(*read, GetParam().orientation);
    } else {
        ASSERT_FALSE(read) << "read " << *read;
        EXPECT_NE(read.error().message.find(GetParam().error), std::string::npos) << read.error().message;
        // rfind with position 0 can match only at the start, so this asks whether the message
        // begins with the prefix.
        EXPECT_EQ(read.error().message.rfind("EXIF: ", 0), 0u);
    }
}

// A little-endian directory with a single orientation entry whose type, count and value can each
// be wrong. The value's upper two bytes are zero, so even read as a four-byte number it is the
// same: with type 4 only the type is at fault.
std::vector<std::uint8_t> withTag(std::uint16_t type, std::uint32_t count, std::uint16_t value) {
    return TiffWriter().header().u16(1).entry(0x0112, type, count, value).u32(0).data();
}

// A missing tag gives 1, the stored order, and is no error. The bad offsets are tried on 10 bytes,
// an 8-byte header and a 2-byte count: offset 2 lies inside the header, and at 9 only one byte of
// the count is left. The entry count is checked as a whole, so 65535 is refused although the first
// entry is a good orientation.
INSTANTIATE_TEST_SUITE_P(
    Data, ReadsTiff,
    testing::Values(
        TiffCase{"LittleEndian", test::orientationTiff(8), 8, nullptr},
        TiffCase{"BigEndian", test::orientationTiff(6, true), 6, nullptr},
        TiffCase{"AmongOtherTags",
                 TiffWriter()
                     .header()
                     .u16(3)
                     .entry(0x010F, 2, 4, 0)
                     .entry(0x0112, 3, 1, 3)
                     .entry(0x011A, 5, 1, 0)
                     .u32(0)
                     .data(),
                 3, nullptr},
        TiffCase{"NoOrientationTag", TiffWriter().header().u16(1).entry(0x010F, 2, 4, 0).u32(0).data(), 1,
                 nullptr},
        // Only the first directory is read: a next directory or a sub-directory that points back
        // at it is never followed.
        TiffCase{"NextDirectoryLoopsToItself",
                 TiffWriter().header().u16(1).entry(0x0112, 3, 1, 5).u32(8).data(), 5, nullptr},
        TiffCase{"SubDirectoryLoopsToItself",
                 TiffWriter().header().u16(2).entry(0x8769, 4, 1, 8).entry(0x0112, 3, 1, 7).u32(8).data(), 7,
                 nullptr},
        TiffCase{"Empty", {}, 0, "ends within its header"},
        TiffCase{"CutInItsHeader", {'I', 'I', 42, 0, 8}, 0, "ends within its header"},
        TiffCase{"NoByteOrder", TiffWriter().bytes({'X', 'X', 42, 0, 8, 0, 0, 0}).data(), 0, "byte order"},
        TiffCase{"NotFortyTwo", TiffWriter().bytes({'I', 'I', 43, 0, 8, 0, 0, 0}).data(), 0, "not 42"},
        TiffCase{"DirectoryFarPastTheEnd", TiffWriter().header(0xFFFFFFFF).u16(0).data(), 0,
                 "offset 4294967295 is outside the 10 bytes"},
        TiffCase{"DirectoryInTheHeader", TiffWriter().header(2).u16(0).data(), 0, "offset 2 is outside"},
        TiffCase{"DirectoryAtTheLastByte", TiffWriter().header(9).u16(0).data(), 0, "offset 9 is outside"},
        TiffCase{"CountRunsPastTheEnd", TiffWriter().header().u16(0xFFFF).entry(0x0112, 3, 1, 6).data(), 0,
                 "65535 entries run past"},
        TiffCase{"LastEntryCut",
                 [] {
                     auto d = test::orientationTiff(6);
                     // Header, entry count and 11 of the entry's 12 bytes: one byte short of a
                     // complete entry.
                     d.resize(8 + 2 + 11);
                     return d;
                 }(),
                 0, "1 entries run past"},
        TiffCase{"OrientationZero", withTag(3, 1, 0), 0, "orientation 0 is not one of 1 to 8"},
        TiffCase{"OrientationNine", withTag(3, 1, 9), 0, "orientation 9 is not one of 1 to 8"},
        TiffCase{"OrientationAsLong", withTag(4, 1, 6), 0, "not one short number"},
        TiffCase{"OrientationCountedTwice", withTag(3, 2, 6), 0, "not one short number"}),
    [](const testing::TestParamInfo<TiffCase>& c) { return std::string(c.param.name); });

// Bad EXIF data costs only the turn: decoding still succeeds, with the stored sides and pixels,
// and the reason goes to the caller's note function.
TEST(ExifOrientation, OneThatCannotBeReadLeavesThePhotoAsStoredAndSaysWhy) {
    const auto jpeg = JpegEncoder::encode(test::stampDesign("Luna"), 95);
    std::vector<std::string> notes;
    PictureLimits limits;
    // Captures `notes` by reference, so the vector has to outlive every decode that uses these
    // limits.
    limits.note = [&](const std::string& line) { notes.push_back(line); };
    const auto decoded =
        PictureDecoder::decode(test::withExif(jpeg, TiffWriter().header(0x7FFFFFF0).u16(1).data()), limits);
    ASSERT_TRUE(decoded) << decoded.error().message;
    const auto stored = PictureDecoder::decode(jpeg);
    ASSERT_TRUE(stored);
    EXPECT_EQ(decoded->width, stored->width);
    EXPECT_TRUE(decoded->rgba == stored->rgba);
    // Exactly one line, so the reason is neither lost nor reported twice.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0],
              "EXIF: the first directory's offset 2147483632 is outside the 10 bytes of data; the picture is "
              "shown as stored");
}

// Unlike a bad offset inside the segment, a broken segment length damages the JPEG itself, so the
// decode fails instead of falling back to the stored orientation.
TEST(ExifOrientation, ASegmentLongerThanTheFileIsTheDecodersError) {
    auto jpeg = test::withExif(JpegEncoder::encode(test::stampDesign("Luna"), 90), test::orientationTiff(6));
    // Bytes 0 to 3 are the start marker and the segment's marker; 4 and 5 hold its length, high
    // byte first. 0xFFF0 is 65520, while the file is set to 2000 bytes below.
    jpeg[4] = 0xFF;  // the segment's length now runs far past the file's end
    jpeg[5] = 0xF0;
    jpeg.resize(2000);
    const auto decoded = PictureDecoder::decode(jpeg);
    ASSERT_FALSE(decoded);
    // The prefix shows which reader reported the failure: the JPEG decoder, not the EXIF one.
    EXPECT_EQ(decoded.error().message.rfind("JPEG: ", 0), 0u);
}

}  // namespace
}  // namespace runtime
