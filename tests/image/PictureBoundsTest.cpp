// Pictures far larger than they are shown: decoded small, refused past the pixel bound, and held
// within the memory all pictures may take.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/PictureMemory.h"
#include "platform/image/Dxt1.h"
#include "platform/image/JpegEncoder.h"
#include "platform/image/PictureDecoder.h"
#include "platform/image/PngEncoder.h"
#include "tests/image/CraftedPictures.h"
#include "tests/image/TestPictures.h"

namespace runtime {
namespace {

PictureLimits shownAt(int side) {
    PictureLimits limits;
    limits.fitSide = side;
    return limits;
}

TEST(PictureBounds, ASmallFileClaimingAHugePictureIsRefusedBeforeAnyPixelIsAllocated) {
    // 82 KB on the wire, 8192 x 8192 in the header: 256 MiB once decoded.
    const auto bomb = test::withPngSides(PngEncoder::encode(test::noisePicture(4, 4)), 8192, 8192);
    const auto decoded = PictureDecoder::decode(bomb, shownAt(512));
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().message,
              "PNG: 8192x8192 is 67108864 pixels, over the 4194304-pixel limit (a PNG is decoded at its full "
              "size)");
}

TEST(PictureBounds, AProgressiveJpegIsRefusedByTheCoefficientsItsWholeFrameNeeds) {
    // Shown at 512 px, an 8192 x 8192 picture is decoded at 1/8 (1024 x 1024, well within the pixel
    // bound), but a progressive one first keeps the coefficients of the whole frame: 384 MiB.
    const auto small = test::noisePicture(16, 16);
    const auto bomb = test::withJpegSides(test::progressiveJpeg(small.rgba, 16, 16), 8192, 8192);
    const auto decoded = PictureDecoder::decode(bomb, shownAt(512));
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().message,
              "JPEG: a progressive 8192x8192 picture needs 402653184 bytes of coefficients, over the "
              "67108864-byte limit");

    // The same kind of picture at a size whose coefficients fit decodes as usual.
    const auto fits = PictureDecoder::decode(
        test::progressiveJpeg(test::gradientPicture(600, 400).rgba, 600, 400), shownAt(512));
    ASSERT_TRUE(fits) << fits.error().message;
    EXPECT_EQ(fits->width, 512);
}

TEST(PictureBounds, DecodesRunningTogetherShareOneBudget) {
    DecodeBudget budget(4u << 20);
    PictureLimits limits;
    limits.budget = &budget;

    // One decode that alone needs more than the whole budget is refused at once, not waited for.
    const auto large = PngEncoder::encode(test::gradientPicture(1200, 1000));
    const auto refused = PictureDecoder::decode(large, limits);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message,
              "PNG: decoding needs 4800000 bytes, over the 4194304-byte decoding budget");

    // A decode waits while others hold the room it needs, and goes on once they give it back.
    auto held = budget.lease(3u << 20);
    ASSERT_TRUE(held);
    std::atomic<bool> decoded = false;
    std::thread other([&] {
        const auto picture =
            PictureDecoder::decode(PngEncoder::encode(test::gradientPicture(600, 600)), limits);
        decoded = static_cast<bool>(picture);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(decoded) << "1.4 MB of pixels do not fit beside the 3 MiB held";
    *held = DecodeBudget::Lease();
    other.join();
    EXPECT_TRUE(decoded);
    EXPECT_EQ(budget.held(), 0u);
}

TEST(PictureBounds, PicturesAreDecodedAtTheSizeTheyAreShownAt) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int width, height;
    };
    const Case cases[] = {
        // 3000 x 2000 is over the pixel bound at full size: the decoder reads it at 1/4 and shrinks that.
        {"large JPEG", JpegEncoder::encode(test::gradientPicture(3000, 2000), 80), 512, 341},
        {"tall PNG", PngEncoder::encode(test::gradientPicture(300, 1200)), 128, 512},
        {"small PNG kept as it is", PngEncoder::encode(test::gradientPicture(40, 30)), 40, 30},
    };
    for (const Case& c : cases) {
        const auto decoded = PictureDecoder::decode(c.bytes, shownAt(512));
        ASSERT_TRUE(decoded) << c.name << ": " << decoded.error().message;
        EXPECT_EQ(decoded->width, c.width) << c.name;
        EXPECT_EQ(decoded->height, c.height) << c.name;
        EXPECT_TRUE(decoded->wellFormed()) << c.name;
    }
    EXPECT_FALSE(PictureDecoder::decode(cases[0].bytes)) << "at full size it is past the bound";
}

TEST(PictureBounds, ThePicturesHeldStayWithinTheirMemory) {
    auto memory = std::make_shared<PictureMemory>(3 * Dxt1::compressedSize(64, 64));
    auto texture = [] { return Dxt1::compress(test::gradientPicture(64, 64)); };
    std::vector<std::shared_ptr<const Texture>> held;
    for (int i = 0; i < 3; ++i) {
        auto admitted = memory->admit(texture());
        ASSERT_TRUE(admitted) << admitted.error().message;
        held.push_back(*admitted);
    }
    auto refused = memory->admit(texture());
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("bytes allowed"), std::string::npos) << refused.error().message;
    held.pop_back();
    EXPECT_TRUE(memory->admit(texture())) << "a picture let go gives its memory back";
    held.clear();
    EXPECT_EQ(memory->held(), 0u);
}

}  // namespace
}  // namespace runtime
