// One picture of every experience at its telling moment, drawn by the picture layer from the app
// as shipped with its models, and laid out on one sheet (<build>/contact-sheet.png) for a person to
// look over. Each picture must differ from the view before its stamp was found where its models stand.
#include <glm/gtc/quaternion.hpp>

#include "cli/InstallPaths.h"
#include "platform/core/Tap.h"
#include "platform/core/Ui.h"
#include "platform/image/PngFileWriter.h"
#include "platform/render/FrameRenderer.h"
#include "tests/app/AppFixture.h"

namespace tarvena::testing {
namespace {

using runtime::TargetStatus;

constexpr int kTile = 300;
constexpr int kColumns = 4;

struct Moment {
    const char* name;
    const char* target;  // found at the start; none for the ski run
    double seconds;      // then run this long
    glm::vec3 eye, lookAt;
};

// The stamps lie in the scene's xz plane at the origin, their content standing on them; the AR
// camera looks at it from in front and above, as a person holds the phone over a stamp.
const glm::vec3 kFront(0.f, 0.3f, 0.65f), kStamp(0.f, 0.08f, 0.f);
const Moment kMoments[] = {
    {"moon", "Luna", 17, kFront, kStamp},
    {"cathedral", "Catedral", 5, kFront, kStamp},
    {"palace", "Palacio", 3, {0.f, 0.2f, 0.8f}, {0.f, 0.1f, 0.f}},
    {"astronaut", "Astronauta", 2, {0.f, 0.12f, 0.6f}, {0.f, 0.03f, 0.f}},
    {"cartoonist", "Mirtel", 3, kFront, {0.f, 0.1f, 0.f}},
    {"christmas", "Navidad", 2, {0.f, 0.25f, 0.7f}, {0.f, 0.07f, 0.f}},
    {"two-part", "Caldereta", 12, kFront, kStamp},
    {"calendar", "ValoresTiempo", 26, {0.f, 0.55f, 0.6f}, {0.f, 0.f, 0.f}},
    {"hunt", "Magdalena", 2, kFront, kStamp},
    {"bubbles", nullptr, 1, {0.f, 0.f, 6.8f}, {0.f, 0.f, 10.f}},
};

class ContactSheet : public AppFixture {
protected:
    std::unique_ptr<runtime::render::FrameRenderer> renderer;
    runtime::Picture sheet;

    void SetUp() override {
        AppFixture::SetUp();
        offline = true;
        auto made = runtime::render::FrameRenderer::create({60, false});
        if (!made) GTEST_SKIP() << "no GL here: " << made.error().message;
        renderer = std::move(*made);
        const int rows = (static_cast<int>(std::size(kMoments)) + 1 + kColumns - 1) / kColumns;
        sheet.width = kColumns * kTile;
        sheet.height = rows * kTile;
        sheet.rgba.assign(static_cast<std::size_t>(sheet.width * sheet.height) * 4, 255);
    }
    void launchWithModels() {
        AppOptions o = options();
        o.models = InstallPaths::detect().models;
        launch(std::string("01_PrincipalRA"), o);
    }
    runtime::Picture picture() {
        runtime::Picture p;
        auto drawn = renderer->render(world(), kTile, kTile, p);
        EXPECT_TRUE(drawn) << (drawn ? "" : drawn.error().message);
        return p;
    }
    void place(int index, const runtime::Picture& p) {
        const int x0 = (index % kColumns) * kTile, y0 = (index / kColumns) * kTile;
        for (int y = 0; y < p.height && y < kTile; ++y)
            std::copy_n(&p.rgba[static_cast<std::size_t>(y * p.width) * 4], std::min(p.width, kTile) * 4,
                        &sheet.rgba[(static_cast<std::size_t>(y0 + y) * sheet.width + x0) * 4]);
    }
};

// Pixels that differ clearly between two pictures of the same size, in the middle half of each side.
int changedInTheMiddle(const runtime::Picture& a, const runtime::Picture& b) {
    int changed = 0;
    for (int y = a.height / 4; y < a.height * 3 / 4; ++y)
        for (int x = a.width / 4; x < a.width * 3 / 4; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * a.width + x) * 4;
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(a.rgba[i + c] - b.rgba[i + c]);
            if (d > 30) ++changed;
        }
    return changed;
}

TEST_F(ContactSheet, EveryExperienceShowsItsModelsWhereItsStampIs) {
    int index = 0;
    for (const auto& m : kMoments) {
        SCOPED_TRACE(m.name);
        launchWithModels();
        auto* camera = world().findIncludingInactive("ARCamera");
        ASSERT_NE(camera, nullptr);
        camera->transform().setPosition(m.eye);
        camera->transform().setRotation(
            glm::quatLookAtLH(glm::normalize(m.lookAt - m.eye), glm::vec3(0, 1, 0)));
        run(0.2);
        // Before: the stamp not yet found; the bubbles, which are always there, seen from behind.
        if (!m.target)
            camera->transform().setRotation(
                glm::quatLookAtLH(glm::normalize(m.eye - m.lookAt), glm::vec3(0, 1, 0)));
        const runtime::Picture before = picture();
        if (m.target) report(m.target, TargetStatus::Tracked);
        camera->transform().setRotation(
            glm::quatLookAtLH(glm::normalize(m.lookAt - m.eye), glm::vec3(0, 1, 0)));
        run(m.seconds);
        const runtime::Picture after = picture();
        ASSERT_EQ(after.width, kTile);
        EXPECT_GT(changedInTheMiddle(before, after), kTile * kTile / 4 / 100) << "nothing of it is drawn";
        place(index++, after);
    }
    // The ski run, from its own follow camera once the skier is on his way down the course.
    launchWithModels();
    auto* mailbox = world().find("Buzon");
    ASSERT_NE(mailbox, nullptr);
    runtime::tap(*mailbox);
    run(1);
    const runtime::Picture atTheStart = picture();
    auto* start = component<runtime::Button>("BotonStart");
    ASSERT_NE(start, nullptr);
    start->click();
    run(8);
    const runtime::Picture skiing = picture();
    EXPECT_GT(changedInTheMiddle(atTheStart, skiing), kTile * kTile / 4 / 100)
        << "the skier's way is not drawn";
    place(index++, skiing);
    ASSERT_TRUE(
        runtime::writePngFile(std::filesystem::path(TARVENA_BINARY_DIR) / "contact-sheet.png", sheet));
}

}  // namespace
}  // namespace tarvena::testing
