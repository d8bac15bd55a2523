/*
 * Feeds the picture decoder with good, cut, damaged and random bytes and checks that it gives
 * either the right pixels or a one-line error. Most inputs are made by encoding a small picture
 * and then shortening it, flipping bytes or rewriting its sides, so the offsets used depend on the
 * layout of the two formats. Tables of named cases drive two shared tests, one for pictures that
 * decode and one for those refused. Round trips compare pixels, exactly for PNG and within a
 * tolerance for JPEG.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>

#include "platform/image/JpegEncoder.h"
#include "platform/image/PictureDecoder.h"
#include "platform/image/PngEncoder.h"
#include "tests/image/CraftedPictures.h"
#include "tests/image/TestPictures.h"

namespace runtime {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Noise hardly compresses, so for all but tiny pictures the image data makes up nearly the whole
// file and a cut at half its length falls inside that data.
Bytes png(int width, int height) {
    return PngEncoder::encode(test::noisePicture(width, height));
}
Bytes jpeg(int width, int height) {
    return JpegEncoder::encode(test::gradientPicture(width, height), 90);
}

// A size beyond the end would append zeros instead of cutting, so callers must pass one below the
// length.
Bytes truncated(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// XOR with a nonzero value is sure to change the byte, whatever it was. Flipping the same offset
// twice would restore it. An offset past the end throws.
Bytes flipped(Bytes bytes, std::size_t at) {
    bytes.at(at) ^= 0x5A;
    return bytes;
}

// ---- Pictures that must decode ----

struct GoodCase {
    const char* name;
    // A function rather than the bytes, so that the picture is encoded when its test runs and not
    // while the table is being set up.
    std::function<Bytes()> bytes;
    int width;
    int height;
};

// GoogleTest finds this by argument-dependent lookup and shows the name where it would otherwise
// dump the raw bytes of the struct.
void PrintTo(const GoodCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodesGoodPicture : public testing::TestWithParam<GoodCase> {};

TEST_P(DecodesGoodPicture, GivesRgbaOfTheStatedSize) {
    const auto decoded = PictureDecoder::decode(GetParam().bytes());
    // Must stop the test here on failure, because the lines below read the decoded picture.
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(decoded->width, GetParam().width);
    EXPECT_EQ(decoded->height, GetParam().height);
    EXPECT_TRUE(decoded->wellFormed());
}

// The limit on a side is inclusive: 8192 decodes here, while 8193 is refused in the Sides table
// below.
INSTANTIATE_TEST_SUITE_P(Pictures, DecodesGoodPicture,
                         testing::Values(GoodCase{"png1x1", [] { return png(1, 1); }, 1, 1},
                                         GoodCase{"png7x3", [] { return png(7, 3); }, 7, 3},
                                         GoodCase{"pngAtTheLimit", [] { return png(8192, 1); }, 8192, 1},
                                         GoodCase{"jpeg1x1", [] { return jpeg(1, 1); }, 1, 1},
                                         GoodCase{"jpeg33x17", [] { return jpeg(33, 17); }, 33, 17},
                                         GoodCase{"jpegAtTheLimit", [] { return jpeg(1, 8192); }, 1, 8192}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// ---- Bytes that must not decode ----

struct BadCase {
    const char* name;
    std::function<Bytes()> bytes;
    const char* error;  // expected exactly when not null; otherwise only the format prefix is checked
    // Read when error is null, so a case sets one of the two and leaves the other null.
    const char* prefix;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusesBadPicture : public testing::TestWithParam<BadCase> {};

TEST_P(RefusesBadPicture, GivesOneLineErrorAndNoPicture) {
    const auto decoded = PictureDecoder::decode(GetParam().bytes());
    ASSERT_FALSE(decoded);
    ASSERT_FALSE(decoded.error().message.empty());
    // The message has to fit on one line, so text passed on from a codec library must not bring a
    // line break with it.
    EXPECT_EQ(decoded.error().message.find('\n'), std::string::npos) << decoded.error().message;
    if (GetParam().error) {
        EXPECT_EQ(decoded.error().message, GetParam().error);
    } else {
        // Searching backwards from position 0 can match at the very start and nowhere else, which
        // makes this a starts-with test.
        EXPECT_EQ(decoded.error().message.rfind(GetParam().prefix, 0), 0u) << decoded.error().message;
    }
}

// The signature decides which decoder runs. Without a known one the error names neither format;
// with one and nothing behind it, the chosen decoder fails and puts its own prefix on the message.
INSTANTIATE_TEST_SUITE_P(
    Sniffing, RefusesBadPicture,
    testing::Values(BadCase{"empty", [] { return Bytes{}; }, "not a JPEG or PNG picture", nullptr},
                    BadCase{"text", [] { return Bytes{'<', 'h', 't', 'm', 'l', '>'}; },
                            "not a JPEG or PNG picture", nullptr},
                    BadCase{"gif", [] { return Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}; },
                            "not a JPEG or PNG picture", nullptr},
                    BadCase{"jpegSignatureOnly",
                            [] {
                                return Bytes{0xFF, 0xD8, 0xFF};
                            },
                            nullptr, "JPEG: "},
                    BadCase{"pngSignatureOnly", [] { return truncated(png(4, 4), 8); }, nullptr, "PNG: "}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Small real pictures are given false sides, and the exact messages show that the side limit
// refused them and not the pixel data that no longer fits. One side over is enough: 8193 x 1 is
// refused although it has few pixels.
INSTANTIATE_TEST_SUITE_P(
    Sides, RefusesBadPicture,
    testing::Values(
        BadCase{"png65535", [] { return test::withPngSides(png(4, 4), 65535, 65535); },
                "PNG: 65535x65535 exceeds the 8192-pixel limit", nullptr},
        BadCase{"pngOneSideTooWide", [] { return test::withPngSides(png(4, 4), 8193, 1); },
                "PNG: 8193x1 exceeds the 8192-pixel limit", nullptr},
        BadCase{"pngZeroWidth", [] { return test::withPngSides(png(4, 4), 0, 4); }, nullptr, "PNG: "},
        // libjpeg itself refuses sides above 65500 before our check can run; either way no picture.
        BadCase{"jpeg65535", [] { return test::withJpegSides(jpeg(8, 8), 65535, 65535); }, nullptr, "JPEG: "},
        BadCase{"jpeg10000", [] { return test::withJpegSides(jpeg(8, 8), 10000, 10000); },
                "JPEG: 10000x10000 exceeds the 8192-pixel limit", nullptr},
        BadCase{"jpegZeroHeight", [] { return test::withJpegSides(jpeg(8, 8), 8, 0); }, nullptr, "JPEG: "}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The cuts walk through the file. At 2 and 5 bytes the signature itself is incomplete, so the
// format is not recognised. For PNG, 20 bytes end inside the header chunk, and 33 end right after
// it: 8 of signature, then 4 length, 4 type, 13 data and 4 checksum.
INSTANTIATE_TEST_SUITE_P(
    Truncated, RefusesBadPicture,
    testing::Values(
        BadCase{"jpegAt2", [] { return truncated(jpeg(40, 30), 2); }, "not a JPEG or PNG picture", nullptr},
        BadCase{"jpegAt20", [] { return truncated(jpeg(40, 30), 20); },
                "JPEG: no frame header, the file is truncated or damaged", nullptr},
        BadCase{"jpegAt200", [] { return truncated(jpeg(40, 30), 200); }, nullptr, "JPEG: "},
        BadCase{"jpegAtHalf",
                [] {
                    auto b = jpeg(40, 30);
                    return truncated(b, b.size() / 2);
                },
                nullptr, "JPEG: "},
        // Only the end-of-image marker missing: libjpeg warns and pads, which we treat as fatal.
        BadCase{"jpegWithoutEnd",
                [] {
                    auto b = jpeg(40, 30);
                    return truncated(b, b.size() - 2);
                },
                nullptr, "JPEG: "},
        BadCase{"pngAt5", [] { return truncated(png(40, 30), 5); }, "not a JPEG or PNG picture", nullptr},
        BadCase{"pngAt20", [] { return truncated(png(40, 30), 20); }, nullptr, "PNG: "},
        BadCase{"pngAt33", [] { return truncated(png(40, 30), 33); }, nullptr, "PNG: "},
        BadCase{"pngAtHalf",
                [] {
                    auto b = png(40, 30);
                    return truncated(b, b.size() / 2);
                },
                nullptr, "PNG: "},
        // Cuts the last byte of the image data chunk's checksum.
        BadCase{"pngInLastCrc",
                [] {
                    auto b = png(40, 30);
                    // The closing PNG chunk is 12 bytes long: 4 length, 4 type, no data and 4
                    // checksum. Taking 13 therefore reaches one byte into the chunk before it.
                    return truncated(b, b.size() - 13);
                },
                "PNG: truncated, the file ends early", nullptr},
        // All pixels present, end chunk missing: still a cut-off download.
        BadCase{"pngWithoutEnd",
                [] {
                    auto b = png(40, 30);
                    // Exactly the 12 bytes of the closing chunk go, so the image data and its
                    // checksum stay whole.
                    return truncated(b, b.size() - 12);
                },
                "PNG: truncated, the file ends early", nullptr}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Offset 30 is the second byte of the header's checksum, which starts at 8 + 4 + 4 + 13 = 29. The
// sides themselves stay intact, so the refusal has to come from comparing the checksum.
INSTANTIATE_TEST_SUITE_P(
    Corrupted, RefusesBadPicture,
    testing::Values(BadCase{"pngHeaderCrc", [] { return flipped(png(8, 8), 30); }, nullptr, "PNG: "},
                    // The last image chunk's checksum is only reached after every pixel has been decoded.
                    BadCase{"pngLastDataCrc",
                            [] {
                                auto b = png(8, 8);
                                // Counted from the end, byte 13 is the last one before the 12-byte
                                // closing chunk, and so the last of the preceding checksum.
                                return flipped(b, b.size() - 13);
                            },
                            nullptr, "PNG: "},
                    BadCase{"pngImageData",
                            [] {
                                auto b = png(8, 8);
                                return flipped(b, test::firstIdatData(b) + 3);
                            },
                            nullptr, "PNG: "},
                    BadCase{"jpegEntropyData",
                            [] {
                                auto b = jpeg(64, 64);
                                // JPEG has no checksum over its pixel data, so damage is noticed
                                // only where the coded stream stops making sense. Offsets counted
                                // from the end land in that stream and clear of the tables at the
                                // front.
                                return flipped(flipped(b, b.size() - 40), b.size() - 60);
                            },
                            nullptr, "JPEG: "}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// ---- Round trips ----

class PngRoundTrip : public testing::TestWithParam<std::pair<int, int>> {};

// The noise has random alpha too, so this would fail if colours were premultiplied or if the
// colour under a transparent pixel were dropped.
TEST_P(PngRoundTrip, IsExactAlphaIncluded) {
    const auto [width, height] = GetParam();
    const Picture original = test::noisePicture(width, height);
    const auto decoded = PictureDecoder::decodePng(PngEncoder::encode(original));
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(decoded->width, width);
    EXPECT_EQ(decoded->height, height);
    EXPECT_EQ(decoded->rgba, original.rgba);
}

// Odd and very uneven sides are included so that a row stride rounded up, or width and height
// exchanged, would show.
INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         testing::Values(std::pair{1, 1}, std::pair{3, 5}, std::pair{64, 48},
                                         std::pair{257, 2}));

TEST(JpegRoundTrip, StaysCloseToTheOriginalAndIsOpaque) {
    const Picture original = test::gradientPicture(96, 64);
    const auto decoded = PictureDecoder::decodeJpeg(JpegEncoder::encode(original, 95));
    ASSERT_TRUE(decoded) << decoded.error().message;
    // The loop below uses one index for both buffers, so their lengths must agree first.
    ASSERT_EQ(decoded->rgba.size(), original.rgba.size());
    long total = 0;
    int worst = 0;
    for (std::size_t i = 0; i < original.rgba.size(); ++i) {
        const int difference = std::abs(int{decoded->rgba[i]} - int{original.rgba[i]});
        // Every fourth byte is alpha. It must be 255 and is left out of the sums, where its zero
        // difference would make the average look better than the colours are.
        if (i % 4 == 3) {
            ASSERT_EQ(decoded->rgba[i], 255);
            continue;
        }
        total += difference;
        worst = std::max(worst, difference);
    }
    // Divides by the number of colour bytes, three of every four: 96 x 64 pixels are 24576 bytes,
    // of which 18432 are counted. The average catches a general shift, the worst value a single
    // bad spot.
    EXPECT_LT(static_cast<double>(total) / static_cast<double>(original.rgba.size() / 4 * 3), 2.0);
    EXPECT_LE(worst, 16);
}

TEST(PngDecoding, PaletteTransparencyBecomesAlpha) {
    const auto decoded = PictureDecoder::decode(test::paletteWithTransparency());
    ASSERT_TRUE(decoded) << decoded.error().message;
    // Three pixels with alpha 0, 128 and 255. The fully transparent one still keeps its palette
    // colour of 10, 20, 30.
    EXPECT_EQ(decoded->rgba, (Bytes{10, 20, 30, 0, 200, 100, 50, 128, 1, 2, 3, 255}));
}

// The chunk limits guard what the decoder keeps in memory; they must not cap the image data itself.
TEST(PngDecoding, ImageDataInOneChunkLargerThanTheChunkLimit) {
    // The raw pixels take 600 x 600 x 4 = 1,440,000 bytes and noise barely shrinks, so the joined
    // chunk is well over a megabyte.
    const Picture original = test::noisePicture(600, 600);
    const Bytes single = test::withOneImageDataChunk(PngEncoder::encode(original));
    const auto decoded = PictureDecoder::decode(single);
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(decoded->rgba, original.rgba);
}

// ---- Limits and entry points ----

TEST(PictureDecoder, AppliesTheCallersLimitToBothFormats) {
    // Of 32 x 8 just the width is over this limit, which is enough to refuse it. The 16 x 16
    // picture below sits exactly on the limit and passes.
    const PictureLimits small{16};
    const Picture picture = test::gradientPicture(32, 8);
    EXPECT_EQ(PictureDecoder::decode(PngEncoder::encode(picture), small).error().message,
              "PNG: 32x8 exceeds the 16-pixel limit");
    EXPECT_EQ(PictureDecoder::decode(JpegEncoder::encode(picture), small).error().message,
              "JPEG: 32x8 exceeds the 16-pixel limit");
    EXPECT_TRUE(PictureDecoder::decode(PngEncoder::encode(test::gradientPicture(16, 16)), small));
}

// These entry points are called directly with the wrong kind of file, and the prefix shows that
// the error comes from the decoder asked for.
TEST(PictureDecoder, FormatSpecificEntryPointsRefuseTheOtherFormat) {
    EXPECT_EQ(PictureDecoder::decodeJpeg(png(4, 4)).error().message.rfind("JPEG: ", 0), 0u);
    EXPECT_EQ(PictureDecoder::decodePng(jpeg(4, 4)).error().message.rfind("PNG: ", 0), 0u);
}

// Random bytes, some behind a real signature so that they reach the decoders proper.
TEST(PictureDecoder, RandomBytesGiveErrorsNotCrashes) {
    // The fixed seed makes every run use the same bytes, so the round number in a failure is
    // enough to find the input again.
    std::mt19937 random(12345);
    const Bytes prefixes[] = {{}, {0xFF, 0xD8, 0xFF}, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}};
    for (int round = 0; round < 300; ++round) {
        // The rounds take turns: no signature, JPEG, PNG, a hundred of each. The random tail may
        // have any length from 0 to 511.
        Bytes bytes = prefixes[round % 3];
        const auto length = random() % 512;
        for (unsigned i = 0; i < length; ++i) bytes.push_back(static_cast<std::uint8_t>(random()));
        const auto decoded = PictureDecoder::decode(bytes);
        ASSERT_FALSE(decoded) << "round " << round;
        EXPECT_FALSE(decoded.error().message.empty()) << "round " << round;
    }
}

}  // namespace
}  // namespace runtime
