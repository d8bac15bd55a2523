/*
 * Compresses small pictures to DXT1 and checks the blocks by decoding them again with a decoder
 * written here, so the encoder is not judged by code of its own. Solid pictures test the colour, a
 * table of sizes tests how partial blocks are counted, and a two-sided edge pattern tests the
 * padding. The checks on the size of the data come before any decoding, because the decoder reads
 * eight bytes from a bare pointer.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "platform/image/Dxt1.h"
#include "tests/image/TestPictures.h"

namespace runtime {
namespace {

using Rgb = std::array<int, 3>;

// Widens each channel to 8 bits by repeating its top bits in the freed low ones, so full scale
// stays full: 31 becomes 248 | 7 = 255, where a plain shift would stop at 248.
Rgb expand565(unsigned colour) {
    const unsigned r = (colour >> 11) & 31, g = (colour >> 5) & 63, b = colour & 31;
    return {static_cast<int>(r << 3 | r >> 2), static_cast<int>(g << 2 | g >> 4),
            static_cast<int>(b << 3 | b >> 2)};
}

// Decodes one 8-byte block into 16 pixels, row by row: two 5:6:5 end points, then 2-bit indices.
std::array<Rgb, 16> decodeBlock(const std::uint8_t* block) {
    const unsigned c0 = block[0] | block[1] << 8;
    const unsigned c1 = block[2] | block[3] << 8;
    const Rgb a = expand565(c0), b = expand565(c1);
    std::array<Rgb, 4> palette{a, b, {}, {}};
    for (int i = 0; i < 3; ++i) {
        // The order of the end points chooses the palette. With c0 above c1 there are two mixes at
        // one and two thirds; otherwise, equal end points included, there is one midpoint and
        // index 3 is black.
        if (c0 > c1) {
            palette[2][i] = (2 * a[i] + b[i]) / 3;
            palette[3][i] = (a[i] + 2 * b[i]) / 3;
        } else {
            palette[2][i] = (a[i] + b[i]) / 2;
            palette[3][i] = 0;
        }
    }
    std::array<Rgb, 16> pixels{};
    // Pixel p has its index in bits 2p and 2p + 1, the first pixel lowest. The last byte is
    // widened before its shift, since a value of 128 or more shifted by 24 does not fit an int.
    const std::uint32_t indices = block[4] | block[5] << 8 | block[6] << 16 | std::uint32_t{block[7]} << 24;
    for (int p = 0; p < 16; ++p) pixels[p] = palette[(indices >> (2 * p)) & 3];
    return pixels;
}

void expectNear(const Rgb& actual, const Rgb& expected, int tolerance) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
}

class Dxt1SolidColour : public testing::TestWithParam<Rgb> {};

TEST_P(Dxt1SolidColour, DecodesBackToThatColour) {
    const Rgb colour = GetParam();
    const Picture picture =
        test::solidPicture(4, 4, static_cast<std::uint8_t>(colour[0]), static_cast<std::uint8_t>(colour[1]),
                           static_cast<std::uint8_t>(colour[2]));
    const Texture texture = Dxt1::compress(picture);
    // A 4 x 4 picture is exactly one block. This must stop the test on failure, as decodeBlock
    // would read past a shorter buffer.
    ASSERT_EQ(texture.data.size(), 8u);
    for (const Rgb& pixel : decodeBlock(texture.data.data())) expectNear(pixel, colour, 3);
}

// Grey 128 is the demanding case: the nearest 5-bit levels widen to 123 and 132, both further off
// than the tolerance of 3. A mix passes: (2 * 132 + 123) / 3 = 129.
INSTANTIATE_TEST_SUITE_P(Colours, Dxt1SolidColour,
                         testing::Values(Rgb{0, 0, 0}, Rgb{255, 255, 255}, Rgb{255, 0, 0}, Rgb{0, 255, 0},
                                         Rgb{0, 0, 255}, Rgb{200, 30, 90}, Rgb{13, 77, 251},
                                         Rgb{128, 128, 128}));

struct SizeCase {
    int width;
    int height;
    std::size_t bytes;
};

class Dxt1Size : public testing::TestWithParam<SizeCase> {};

TEST_P(Dxt1Size, CountsPartialBlocks) {
    const auto [width, height, bytes] = GetParam();
    const Texture texture = Dxt1::compress(test::noisePicture(width, height));
    EXPECT_EQ(texture.format, TextureFormat::DXT1);
    EXPECT_EQ(texture.width, width);
    EXPECT_EQ(texture.height, height);
    EXPECT_EQ(texture.data.size(), bytes);
    EXPECT_EQ(Dxt1::compressedSize(width, height), bytes);
}

// Each side is rounded up to whole blocks of four and a block takes 8 bytes: 7 x 3 needs 2 x 1
// blocks, 16 bytes, and 255 x 17 needs 64 x 5.
INSTANTIATE_TEST_SUITE_P(Sizes, Dxt1Size,
                         testing::Values(SizeCase{1, 1, 8}, SizeCase{4, 4, 8}, SizeCase{5, 4, 16},
                                         SizeCase{4, 5, 16}, SizeCase{5, 5, 32}, SizeCase{7, 3, 16},
                                         SizeCase{8, 8, 32}, SizeCase{255, 17, 64 * 5 * 8}));

// Edge blocks are padded from the picture's own last column and row; padding with anything else
// (zeros, the neighbouring block) would show as a dark or foreign fringe on the right and bottom.
TEST(Dxt1, PadsPartialBlocksByRepeatingTheLastColumnAndRow) {
    const Rgb blue{0, 0, 255}, red{255, 0, 0}, green{0, 255, 0};
    Picture picture{6, 6, {}};
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            // The colours change at column 4 and row 4, where the blocks do, so every block holds
            // real pixels of one colour and correct padding keeps it solid. Red is tested first
            // and so also fills the corner.
            const Rgb& c = x >= 4 ? red : y >= 4 ? green : blue;
            picture.rgba.insert(picture.rgba.end(),
                                {static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
                                 static_cast<std::uint8_t>(c[2]), 255});
        }
    }
    const Texture texture = Dxt1::compress(picture);
    ASSERT_EQ(texture.data.size(), 32u);
    const Rgb expected[4] = {blue, red, green, red};  // blocks row by row
    for (int block = 0; block < 4; ++block) {
        SCOPED_TRACE(block);
        for (const Rgb& pixel : decodeBlock(texture.data.data() + block * 8))
            expectNear(pixel, expected[block], 3);
    }
}

TEST(Dxt1, IllFormedPictureGivesEmptyTexture) {
    // A 4 x 4 picture needs 64 bytes of RGBA, not 10.
    const Texture texture = Dxt1::compress(Picture{4, 4, std::vector<std::uint8_t>(10)});
    EXPECT_EQ(texture.width, 0);
    EXPECT_EQ(texture.height, 0);
    EXPECT_TRUE(texture.data.empty());
}

}  // namespace
}  // namespace runtime
