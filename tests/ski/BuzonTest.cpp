/*
 * Taps a mailbox in the launched app and checks which scene opens, for each value of offline.
 */
#include "platform/core/Tap.h"
#include "tests/ski/SkiFixture.h"

namespace tarvena::testing {
namespace {

// Both builds of the main AR scene carry both mailboxes.
class Mailbox : public SkiFixture, public ::testing::WithParamInterface<bool> {
protected:
    // A failed ASSERT returns from this helper alone; the test goes on.
    void tap(const std::string& name) {
        runtime::SceneObject* o = world().find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(runtime::tap(*o)) << name << " takes no taps";
    }
};

TEST_P(Mailbox, TheSkiMailboxOpensTheSkiGameAndTheOtherTheGallery) {
    offline = GetParam();
    launch();
    EXPECT_EQ(world().device().orientation(), "portrait");
    tap("Buzon");
    // One frame is enough for the new scene to be in place.
    run(frameLength);
    EXPECT_EQ(world().sceneName(), "SkiScene");
    EXPECT_EQ(world().sceneIndex(), 6);
    EXPECT_EQ(world().device().orientation(), "landscape-left");

    // The ski scene has replaced the one with the mailboxes, so the app starts again.
    launch();
    tap("BuzonGaleria");
    run(frameLength);
    EXPECT_EQ(world().sceneIndex(), 2);
}

INSTANTIATE_TEST_SUITE_P(Builds, Mailbox, ::testing::Values(false, true),
                         [](const auto& build) { return build.param ? "Offline" : "Download"; });

}  // namespace
}  // namespace tarvena::testing
