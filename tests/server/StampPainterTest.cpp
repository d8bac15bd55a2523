/*
 * Paints a picture for each index of the sample catalogue and checks its size, its buffer length
 * and that no two pictures are alike.
 */
#include <gtest/gtest.h>

#include <set>

#include "server/SampleCatalogue.h"
#include "server/StampPainter.h"

namespace tarvena {
namespace {

TEST(StampPainterTest, EverySampleStampGetsItsOwnPictureOfAStampsSize) {
    std::set<std::vector<std::uint8_t>> distinct;
    for (std::size_t index = 0; index < SampleCatalogue::stamps().size(); ++index) {
        const runtime::Picture picture = StampPainter::paint(index);
        EXPECT_GE(picture.width, 200);
        EXPECT_LE(picture.width, 400);
        EXPECT_GE(picture.height, 200);
        EXPECT_LE(picture.height, 400);
        ASSERT_EQ(picture.rgba.size(), static_cast<std::size_t>(picture.width * picture.height * 4));
        distinct.insert(picture.rgba);
    }
    // The set drops equal buffers, so two stamps with the same pixels would leave it short.
    EXPECT_EQ(distinct.size(), SampleCatalogue::stamps().size());
}

}  // namespace
}  // namespace tarvena
