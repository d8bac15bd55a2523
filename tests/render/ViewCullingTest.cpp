// What the frame leaves out as it cannot show: a mesh scaled to nothing or wholly out of view.
// Anything that may put a pixel on the screen stays, however little of it is in view.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/ViewCulling.h"
#include "tests/render/SceneFixture.h"

namespace runtime::render {
namespace {

// The frame's own projection for a camera at the origin looking along +z: 90 degrees across a
// square screen, near 0.1 and far 1000.
glm::mat4 seenFromTheOrigin() {
    glm::mat4 p(0.f);
    p[0][0] = p[1][1] = 1.f;
    p[2][2] = 1000.1f / 999.9f;
    p[3][2] = -200.f / 999.9f;
    p[2][3] = 1.f;
    return p;
}

glm::mat4 at(glm::vec3 position, glm::vec3 scale = glm::vec3(1.f)) {
    return glm::scale(glm::translate(glm::mat4(1.f), position), scale);
}

TEST(ViewCulling, LeavesOutOnlyWhatCannotShow) {
    const auto cube = box(2);  // 1 from its centre each way
    struct Case {
        const char* what;
        glm::mat4 model;
        bool shows;
    };
    const Case cases[] = {
        {"ahead, in the middle", at({0, 0, 10}), true},
        {"reaching into view from the left", at({-10.5f, 0, 10}), true},
        {"wholly left of the view", at({-13, 0, 10}), false},
        {"wholly right of the view", at({13, 0, 10}), false},
        {"wholly above the view", at({0, 13, 10}), false},
        {"wholly below the view", at({0, -13, 10}), false},
        {"behind the camera", at({0, 0, -5}), false},
        {"round the camera", at({0, 0, 0}), true},
        {"past the far plane", at({0, 0, 1002}), false},
        {"scaled to nothing", at({0, 0, 10}, glm::vec3(0.f)), false},
        {"flattened to a face", at({0, 0, 10}, {1, 1, 0}), true},
        {"squeezed to a line", at({0, 0, 10}, {0, 1, 0}), false},
        {"placed behind, then turned round into view",
         glm::rotate(glm::mat4(1.f), glm::radians(180.f), glm::vec3(0, 1, 0)) * at({0, 0, -10}), true},
        {"placed ahead, then turned aside out of view",
         glm::rotate(glm::mat4(1.f), glm::radians(90.f), glm::vec3(0, 1, 0)) * at({0, 0, 10}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mayShow(*cube, c.model, seenFromTheOrigin()), c.shows);
    }
    EXPECT_FALSE(mayShow(Mesh{}, at({0, 0, 10}), seenFromTheOrigin())) << "no vertices";
}

class CulledFrame : public SceneFixture {};

// A stamp's element hidden by scaling it to nothing is not handed to the rasteriser, and counted.
TEST_F(CulledFrame, AnElementScaledToNothingIsNotDrawnButCounted) {
    see(TargetStatus::Tracked);
    FrameBuilder builder({});
    FrameLists lists;
    builder.build(world, nullptr, kWidth, kHeight, lists);
    ASSERT_EQ(lists.scene.meshes.size(), 1u);
    EXPECT_EQ(lists.scene.culled, 0u);
    content->transform().setLocalScale(glm::vec3(0.f));
    builder.build(world, nullptr, kWidth, kHeight, lists);
    EXPECT_TRUE(lists.scene.meshes.empty());
    EXPECT_EQ(lists.scene.culled, 1u);
    EXPECT_EQ(shareNotGrey(frame(), 0, 0, kWidth, kHeight), 0.0);
}

}  // namespace
}  // namespace runtime::render
