#include "ar/BurbujaExterna.h"
#include "platform/core/Collider.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Ui.h"
#include "tests/ar/ContentWorld.h"
#include "tests/support/ResultOf.h"

using namespace tarvena;

namespace {

// The bubble as the main AR scene holds it: the outer and inner volumes around (0, 0, 10), the
// AR camera starting outside both, and a second collider of the test's own that wanders about.
class Bubble : public tarvena::testing::ContentWorld {
protected:
    runtime::SceneObject* visitor = nullptr;

    void SetUp() override {
        ContentWorld::SetUp();
        launch(valueOf(runtime::readSceneFile(std::string(TARVENA_SOURCE_DIR) +
                                              "/scenes/01_PrincipalRA.offline.scene.json")));
        visitor = w->createObject("Visitante");
        visitor->addComponent<runtime::Collider>()->size = glm::vec3(0.1f);
        visitor->transform().setPosition({5, 5, -5});
        run(0.1);
    }
    runtime::SceneObject& filter() { return *object("Filtro_azul"); }
    runtime::Image& image() { return *filter().getComponent<runtime::Image>(); }
    void place(const char* name, glm::vec3 at) {
        object(name)->transform().setPosition(at);
        w->frame(frameLength);
    }
};

constexpr glm::vec3 kOutside{0, 0, 20}, kBetween{0, 0, 8}, kInside{0, 0, 10}, kAway{5, 5, -5};

struct Step {
    const char* what;
    const char* mover;
    glm::vec3 to;
    bool filterActive;
};

TEST_F(Bubble, TheCameraAndOtherCollidersThroughBothVolumes) {
    ASSERT_TRUE(object("BurbujaExterna") && object("BurbujaInterna") && object("ARCamera"));
    EXPECT_FALSE(filter().activeSelf()) << "the inner bubble hides the filter at start";
    const Step steps[] = {
        {"the camera enters the outer volume", "ARCamera", kBetween, true},
        {"and stays between the two", "ARCamera", kBetween + glm::vec3(0.5f, 0, 0), true},
        {"enters the inner one", "ARCamera", kInside, false},
        {"leaves the inner one", "ARCamera", kBetween, true},
        {"leaves the outer one", "ARCamera", kOutside, false},
        // Another object entering the outer volume enables the image but does not show the filter.
        {"another object enters the outer volume", "Visitante", kBetween, false},
        {"the camera comes in after it", "ARCamera", kBetween, true},
        // Any object leaving the outer volume hides the filter, the camera still inside.
        {"the other object leaves", "Visitante", kAway, false},
        // Any object entering the inner volume hides it, and leaving it shows it, wherever the camera is.
        {"the camera leaves", "ARCamera", kOutside, false},
        {"the other object goes to the middle", "Visitante", kBetween, false},
        {"into the inner volume", "Visitante", kInside, false},
        {"and out of it", "Visitante", kBetween, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        place(s.mover, s.to);
        EXPECT_EQ(filter().activeSelf(), s.filterActive);
        if (s.filterActive) {
            EXPECT_TRUE(image().enabled());
        }
    }
}

// Leaving or entering both volumes in one frame ends as crossing them one after the other does.
TEST_F(Bubble, TheCameraCrossingBothVolumesInOneFrameEndsAsCrossingThemInTurn) {
    place("ARCamera", kBetween);
    place("ARCamera", kInside);
    ASSERT_FALSE(filter().activeSelf());
    place("ARCamera", kOutside);
    EXPECT_FALSE(filter().activeSelf());
    place("ARCamera", kInside);
    EXPECT_FALSE(filter().activeSelf()) << "jump in";
}

TEST_F(Bubble, AFilterImageDisabledElsewhereIsEnabledAgain) {
    place("ARCamera", kBetween);
    image().setEnabled(false);
    place("ARCamera", kOutside);
    place("ARCamera", kBetween);
    EXPECT_TRUE(filter().activeSelf());
    EXPECT_TRUE(image().enabled()) << "by the camera's next entry into the outer volume";

    place("ARCamera", kInside);
    image().setEnabled(false);
    place("ARCamera", kBetween);
    EXPECT_TRUE(filter().activeSelf());
    EXPECT_TRUE(image().enabled()) << "by the next exit from the inner volume";

    place("ARCamera", kOutside);
    image().setEnabled(false);
    place("Visitante", kBetween);
    EXPECT_TRUE(image().enabled()) << "another object's entry enables it too";
    EXPECT_FALSE(filter().activeSelf());
}

TEST_F(Bubble, ABubbleCreatedWhileTheFilterIsHiddenSwitchesNothing) {
    ASSERT_FALSE(filter().activeSelf());
    auto* late = w->createObject("BurbujaTardia");
    late->transform().setPosition({0, 0, -30});
    late->addComponent<runtime::Collider>()->isTrigger = true;
    auto* bubble = late->addComponent<BurbujaExterna>();
    EXPECT_FALSE(bubble->filtroAzul);
    place("ARCamera", {0, 0, -30});
    EXPECT_FALSE(filter().activeSelf());
}

}  // namespace
