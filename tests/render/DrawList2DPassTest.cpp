#include <gtest/gtest.h>

#include "platform/image/Dxt1.h"
#include "platform/render/FrameDrawer.h"
#include "tests/render/PictureProbe.h"

namespace runtime::render {
namespace {

// A rectangle of one colour (and texture, when given) as two triangles in the list.
void addRect(DrawList2D& list, float x, float y, float w, float h, std::uint32_t rgba,
             std::shared_ptr<const Texture> texture = nullptr, ClipRect clip = {}) {
    const auto first = static_cast<std::uint32_t>(list.vertices.size());
    list.vertices.push_back({x, y, 0, 0, rgba});
    list.vertices.push_back({x + w, y, 1, 0, rgba});
    list.vertices.push_back({x + w, y + h, 1, 1, rgba});
    list.vertices.push_back({x, y + h, 0, 1, rgba});
    const auto at = static_cast<std::uint32_t>(list.indices.size());
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list.indices.push_back(first + i);
    list.commands.push_back({std::move(texture), 0, clip, at, 6});
}

class DrawList2DPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto made = FrameDrawer::create();
        ASSERT_TRUE(made) << made.error().message;
        drawer = std::move(*made);
    }
    Picture drawn(const DrawList2D& list, int width = 64, int height = 48) {
        EXPECT_TRUE(drawer->begin(width, height, {0.5f, 0.5f, 0.5f}));
        drawer->draw(list);
        Picture p;
        drawer->finish(p);
        return p;
    }
    std::unique_ptr<FrameDrawer> drawer;
};

TEST_F(DrawList2DPassTest, RectanglesLandAtTheirPixelsTopLeftFirst) {
    DrawList2D list;
    addRect(list, 0, 0, 16, 8, 0xff0000ffu);    // red, top left
    addRect(list, 48, 40, 16, 8, 0xffff0000u);  // blue, bottom right
    Picture p = drawn(list);
    ASSERT_EQ(p.width, 64);
    ASSERT_EQ(p.height, 48);
    EXPECT_EQ(pixel(p, 2, 2), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(p, 60, 45), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixel(p, 32, 24), (Rgba{128, 128, 128, 255}));  // the clear colour between them
}

TEST_F(DrawList2DPassTest, TexturesClipsAndAlphaApply) {
    auto checker = std::make_shared<Texture>();
    checker->width = 2;
    checker->height = 1;
    checker->data = {0, 255, 0, 255, 0, 255, 0, 255};  // green
    DrawList2D list;
    addRect(list, 0, 0, 32, 48, 0xffffffffu, checker);
    // White, half transparent, over the whole picture but clipped to its right half's top.
    addRect(list, 0, 0, 64, 48, 0x80ffffffu, nullptr, ClipRect{32, 0, 32, 24});
    // Textured again after a plain one: its texels, not its colour alone.
    addRect(list, 56, 40, 8, 8, 0xffffffffu, checker);
    Picture p = drawn(list);
    EXPECT_EQ(pixel(p, 8, 30), (Rgba{0, 255, 0, 255}));
    const Rgba blended = pixel(p, 48, 8);
    EXPECT_NEAR(blended.r, 192, 2);
    EXPECT_EQ(blended.a, 255);                                // the screen stays opaque under blending
    EXPECT_EQ(pixel(p, 48, 40), (Rgba{128, 128, 128, 255}));  // below the clip: untouched
    EXPECT_EQ(pixel(p, 60, 44), (Rgba{0, 255, 0, 255}));
}

TEST_F(DrawList2DPassTest, BlockCompressedPicturesAreDrawnAsTheyWereMade) {
    // The picture pipeline keeps downloaded pictures as DXT1: they must not come out blank.
    Picture red;
    red.width = 8;
    red.height = 8;
    for (int i = 0; i < 64; ++i) red.rgba.insert(red.rgba.end(), {255, 0, 0, 255});
    DrawList2D list;
    addRect(list, 0, 0, 64, 48, 0xffffffffu, std::make_shared<Texture>(Dxt1::compress(red)));
    EXPECT_EQ(pixel(drawn(list), 30, 20), (Rgba{255, 0, 0, 255}));
}

TEST_F(DrawList2DPassTest, ABrokenListDrawsWhatIsSoundAndNoMore) {
    DrawList2D list;
    addRect(list, 0, 0, 64, 24, 0xff0000ffu);
    addRect(list, 0, 24, 64, 24, 0xff00ff00u);
    list.indices[7] = 1000;  // the second rectangle names a vertex that is not there
    list.commands.push_back({nullptr, 0, {}, 10, 600});  // reaches past the indices
    auto wrongSize = std::make_shared<Texture>();
    wrongSize->width = 1000;
    wrongSize->height = 1000;  // with no data at all
    addRect(list, 0, 0, 8, 8, 0xffffffffu, wrongSize);
    Picture p = drawn(list);
    EXPECT_EQ(pixel(p, 32, 12), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(p, 32, 36), (Rgba{128, 128, 128, 255}));
    EXPECT_EQ(pixel(p, 2, 2), (Rgba{255, 255, 255, 255}));  // drawn in its colour, untextured
}

TEST_F(DrawList2DPassTest, ASizeTheDriverCannotTakeIsRefused) {
    EXPECT_FALSE(drawer->begin(1 << 20, 4, {0, 0, 0}));
    EXPECT_FALSE(drawer->begin(0, 4, {0, 0, 0}));
    EXPECT_TRUE(drawer->begin(4, 4, {0, 0, 0}));
}

}  // namespace
}  // namespace runtime::render
