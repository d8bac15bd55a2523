// One picture of every experience at its telling moment, drawn by the contact sheet's code from
// the app as shipped with its models and films, and laid out on one sheet
// (<build>/contact-sheet.png) for a person to look over. Each picture must differ from the view
// before its stamp was found, where its content stands.
#include "cli/ContactSheetCommand.h"
#include "platform/image/PngFileWriter.h"
#include "platform/render/FrameRenderer.h"
#include "tests/app/AppFixture.h"

namespace tarvena::testing {
namespace {

constexpr int kSide = 300;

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

class ContactSheet : public AppFixture {};

TEST_F(ContactSheet, EveryExperienceShowsItsContentWhereItsStampIs) {
    if (auto gl = runtime::render::FrameRenderer::create({60, false}); !gl)
        GTEST_SKIP() << "no GL here: " << gl.error().message;
    auto shots = shootExperiences(data, kSide);
    ASSERT_TRUE(shots) << shots.error().message;
    std::vector<std::string> names;
    for (const auto& shot : *shots) {
        SCOPED_TRACE(shot.name);
        names.push_back(shot.name);
        ASSERT_EQ(shot.shot.width, kSide);
        ASSERT_EQ(shot.before.width, kSide);
        // A twentieth of the middle at least: the content is brought near to show.
        EXPECT_GT(changedInTheMiddle(shot.before, shot.shot), kSide * kSide / 4 / 20)
            << "nothing of it is drawn";
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"moon", "cathedral", "palace", "astronaut", "cartoonist", "christmas",
                                        "two-part", "calendar", "hunt", "bubbles", "ski", "gallery"}));
    const runtime::Picture sheet = layOutContactSheet(*shots, kSide, 4);
    EXPECT_EQ(sheet.width, 4 * kSide);
    EXPECT_EQ(sheet.height, 3 * kSide);
    ASSERT_TRUE(
        runtime::writePngFile(std::filesystem::path(TARVENA_BINARY_DIR) / "contact-sheet.png", sheet));
}

}  // namespace
}  // namespace tarvena::testing
