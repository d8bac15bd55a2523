// Each stamp's experience shows models of its own once the stamp is found: its renderers are on,
// active, and draw meshes read from the app's model files.
#include <set>

#include "cli/InstallPaths.h"
#include "platform/core/Renderer.h"
#include "tests/app/AppFixture.h"

namespace tarvena::testing {
namespace {

using runtime::TargetStatus;

struct Shown {
    const char* target;
    double seconds;  // in view this long: the content's telling moment
    std::vector<const char*> objects;
    const char* root = nullptr;  // where the content hangs; the stamp's image target when null
};

class ExperienceContent : public AppFixture, public ::testing::WithParamInterface<Shown> {
protected:
    void launchWithModels() {
        offline = true;
        AppOptions o = options();
        o.models = InstallPaths::detect().models;
        launch(std::string("01_PrincipalRA"), o);
    }
};

TEST_P(ExperienceContent, ShowsItsModelsWhenItsStampIsFound) {
    const Shown& shown = GetParam();
    launchWithModels();
    report(shown.target, TargetStatus::Tracked);
    run(shown.seconds);
    auto* target = world().findIncludingInactive(shown.root ? std::string(shown.root)
                                                            : std::string("ImageTarget_") + shown.target);
    ASSERT_NE(target, nullptr);
    std::set<std::string> drawn;
    for (auto* r : target->getComponentsInChildren<runtime::Renderer>(false)) {
        if (!r->enabled() || !r->object().activeInHierarchy()) continue;
        SCOPED_TRACE(r->object().name());
        ASSERT_TRUE(r->mesh);
        EXPECT_GT(r->mesh->triangles.size(), 0u);
        drawn.insert(r->object().name());
    }
    for (const char* name : shown.objects) EXPECT_TRUE(drawn.count(name)) << name << " is not drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, ExperienceContent,
    ::testing::Values(
        Shown{"Luna", 17, {"SuperficieLunar", "ApoloXI", "Corazon", "Cardiograma", "Astronauta(Clone)"}},
        Shown{"Catedral", 5, {"Catedral"}}, Shown{"Palacio", 2, {"PantallaPalacio"}},
        Shown{"Astronauta", 2, {"ModeloAstronauta"}}, Shown{"Caldereta", 10, {"ModeloCaldereta"}},
        Shown{
            "ValoresTiempo", 20, {"Libro", "Portada", "Enero", "SelloCalendario01"}, "ValoresTiempo(Clone)"},
        Shown{"Magdalena", 2, {"EscenaMagdalena", "SelloPerdido01", "SelloPerdido05"}}),
    [](const auto& stamp) { return std::string(stamp.param.target); });

// The stamps the tornado throws (the two-part stamp starts it at 9 s) each show a design.
TEST_F(ExperienceContent, ThrownStampsShowTheDesigns) {
    launchWithModels();
    report("Caldereta", TargetStatus::Tracked);
    run(14);
    std::set<const runtime::Texture*> designs;
    std::size_t thrown = 0;
    for (auto* root : world().roots())
        for (auto* r : root->getComponentsInChildren<runtime::Renderer>(false)) {
            if (r->object().name() != "SelloGiro") continue;
            ++thrown;
            ASSERT_TRUE(r->mesh && r->material && r->material->texture);
            designs.insert(r->material->texture.get());
        }
    EXPECT_GT(thrown, 4u);
    EXPECT_GT(designs.size(), 1u);
}

}  // namespace
}  // namespace tarvena::testing
