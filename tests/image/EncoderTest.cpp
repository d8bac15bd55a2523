/*
 * Checks what the PNG and JPEG encoders do with pictures they cannot store, where an empty result
 * is the sign of refusal, and how the JPEG quality affects the size. One table of ill-formed
 * pictures runs through both encoders.
 */
#include <gtest/gtest.h>

#include "platform/image/JpegEncoder.h"
#include "platform/image/PngEncoder.h"
#include "tests/image/TestPictures.h"

namespace runtime {
namespace {

struct IllFormedCase {
    const char* name;
    Picture picture;
};

class EncoderRefusesIllFormed : public testing::TestWithParam<IllFormedCase> {};

// The encoders read width x height pixels from the buffer; a mismatch must not become an overread.
TEST_P(EncoderRefusesIllFormed, ReturnsNoBytes) {
    EXPECT_TRUE(PngEncoder::encode(GetParam().picture).empty());
    EXPECT_TRUE(JpegEncoder::encode(GetParam().picture).empty());
}

// The buffer must hold exactly width x height x 4 bytes: 4 x 4 needs 64, so both 63 and 65 are
// refused. The last case has 2^60 pixels, a count that 32-bit arithmetic would wrap to 0.
INSTANTIATE_TEST_SUITE_P(
    Pictures, EncoderRefusesIllFormed,
    testing::Values(IllFormedCase{"empty", Picture{}}, IllFormedCase{"zeroWidth", Picture{0, 4, {}}},
                    IllFormedCase{"negativeHeight", Picture{4, -1, {}}},
                    IllFormedCase{"bufferTooShort", Picture{4, 4, std::vector<std::uint8_t>(63)}},
                    IllFormedCase{"bufferTooLong", Picture{4, 4, std::vector<std::uint8_t>(65)}},
                    IllFormedCase{"sidesOverflow", Picture{1 << 30, 1 << 30, std::vector<std::uint8_t>(16)}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(JpegEncoder, RefusesSidesJpegCannotStore) {
    // JPEG stores a side in 16 bits, so 65535 is the largest. The buffer has the right length,
    // which leaves the width as the reason to refuse.
    const Picture wide{65536, 1, std::vector<std::uint8_t>(65536 * 4)};
    EXPECT_TRUE(JpegEncoder::encode(wide).empty());
}

TEST(JpegEncoder, HigherQualityGivesMoreBytes) {
    const Picture picture = test::noisePicture(32, 32);
    EXPECT_LT(JpegEncoder::encode(picture, 10).size(), JpegEncoder::encode(picture, 95).size());
    // Out-of-range qualities are clamped, not rejected.
    EXPECT_FALSE(JpegEncoder::encode(picture, 0).empty());
    EXPECT_FALSE(JpegEncoder::encode(picture, 1000).empty());
}

}  // namespace
}  // namespace runtime
