// Print files: a stamp's design as its printer's CMYK or YCCK JPEG decodes to the colours of the
// design, whichever way the file stores its inks.
#include <gtest/gtest.h>

#include "platform/image/JpegEncoder.h"
#include "platform/image/PictureDecoder.h"
#include "platform/image/PictureScaler.h"
#include "tests/image/PrintJpeg.h"
#include "tests/image/StampDesign.h"

namespace runtime {
namespace {

struct PrintCase {
    const char* name;
    test::PrintJpegForm form;
};

void PrintTo(const PrintCase& c, std::ostream* os) {
    *os << c.name;
}

class PrintFile : public testing::TestWithParam<PrintCase> {};

TEST_P(PrintFile, DecodesToTheDesignsColours) {
    const Picture design = test::stampDesign("Luna");
    const auto decoded = PictureDecoder::decode(test::printJpeg(design, GetParam().form));
    ASSERT_TRUE(decoded) << decoded.error().message;
    ASSERT_EQ(decoded->width, design.width);
    ASSERT_EQ(decoded->height, design.height);
    // As close as the design's own RGB JPEG at the same quality comes, and far from the inks
    // read the other way round.
    const auto rgbJpeg = PictureDecoder::decode(JpegEncoder::encode(design, 95));
    ASSERT_TRUE(rgbJpeg);
    EXPECT_LT(test::meanColourDifference(*decoded, design), test::meanColourDifference(*rgbJpeg, design) + 2);
    for (std::size_t at = 0; at < decoded->rgba.size(); at += 4) ASSERT_EQ(decoded->rgba[at + 3], 255) << at;
}

INSTANTIATE_TEST_SUITE_P(Inks, PrintFile,
                         testing::Values(PrintCase{"YcckAdobeInverted", {JCS_YCCK, true, false}},
                                         PrintCase{"CmykAdobeInverted", {JCS_CMYK, true, false}},
                                         PrintCase{"CmykPlainWithoutAdobe", {JCS_CMYK, false, false}},
                                         PrintCase{"YcckProgressive", {JCS_YCCK, true, true}}),
                         [](const testing::TestParamInfo<PrintCase>& c) {
                             return std::string(c.param.name);
                         });

TEST(PrintFile, ALargeOneIsDecodedSmallLikeAnyPhoto) {
    const Picture design = test::stampDesign("Catedral");
    PictureLimits limits;
    limits.fitSide = 160;
    const auto decoded = PictureDecoder::decode(test::printJpeg(design, {}), limits);
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(decoded->width, 160);
    EXPECT_EQ(decoded->height, 120);
    EXPECT_LT(test::meanColourDifference(*decoded, PictureScaler::fit(design, 160)), 6);
}

TEST(PrintFile, IsBoundedAsAnyJpegIs) {
    PictureLimits small;
    small.maxSide = 256;
    const auto refused = PictureDecoder::decode(test::printJpeg(test::stampDesign("Luna"), {}), small);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "JPEG: 400x300 exceeds the 256-pixel limit");
}

}  // namespace
}  // namespace runtime
