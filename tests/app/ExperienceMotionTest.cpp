// Each experience's content moves as it should once its stamp is found: the lander descends, the
// cathedral rises, the stamps it throws circle and rise, the book opens, its leaves turn, the skier
// falls. Checked twice at two moments of the offline build with the app's models: by the moving
// objects' transforms, and by the drawn pixels where those objects are seen (the region their
// meshes project to), which must change between the moments and, for a stamp's content, differ
// from the view before the stamp was found. The tornado's stamps are also drawn large enough to
// read as stamps. Small pictures and few frames keep it quick.
#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <optional>

#include "cli/ContactSheetCommand.h"
#include "cli/InstallPaths.h"
#include "platform/core/Animator.h"
#include "platform/core/Camera.h"
#include "platform/core/Renderer.h"
#include "platform/core/Ui.h"
#include "platform/render/FrameRenderer.h"
#include "tests/app/AppFixture.h"

namespace tarvena::testing {
namespace {

constexpr int kSide = 128;
constexpr float kFovDegrees = 60.f;

// Where one moving object is at a moment.
struct Pose {
    glm::vec3 position;  // in the world
    glm::quat rotation;  // local
    glm::vec3 scale;     // local
    float around() const {
        return std::atan2(position.z, position.x);
    }  // its bearing about the stamp's centre
};

// A rectangle of pixels, inclusive.
struct PixelBox {
    int x0, y0, x1, y1;
    int area() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
};

class ExperienceMotion : public AppFixture {
public:
    using AppFixture::world;
    std::unique_ptr<runtime::render::FrameRenderer> renderer;

    void SetUp() override {
        AppFixture::SetUp();
        auto made = runtime::render::FrameRenderer::create({kFovDegrees, false});
        if (!made) GTEST_SKIP() << "no GL here: " << made.error().message;
        renderer = std::move(*made);
    }
    runtime::Picture picture() {
        runtime::Picture p;
        auto drawn = renderer->render(world(), kSide, kSide, p);
        EXPECT_TRUE(drawn) << (drawn ? "" : drawn.error().message);
        return p;
    }
    void click(const std::string& button) {
        auto* o = world().find(button);
        ASSERT_TRUE(o) << "no active " << button;
        o->getComponent<runtime::Button>()->click();
    }
    runtime::Animator& animator(const std::string& name) { return *component<runtime::Animator>(name); }
    // Every shown object of that name (the stamps a tornado throws share theirs).
    std::vector<runtime::SceneObject*> shown(const std::string& name) {
        std::vector<runtime::SceneObject*> found;
        for (auto* root : world().roots())
            for (auto* r : root->getComponentsInChildren<runtime::Renderer>(false))
                if (r->object().name() == name && r->enabled() && r->object().activeInHierarchy())
                    found.push_back(&r->object());
        return found;
    }
};

// The pixels a box in the world covers, seen from the world's active camera as the renderer sees
// it (a pinhole looking along its +z, +y up); none when it lies behind the camera.
std::optional<PixelBox> projected(runtime::World& world, const ShownBox& box) {
    const runtime::Camera* camera = world.activeCamera();
    if (!camera) return std::nullopt;
    const auto& eye = camera->object().transform();
    const glm::mat4 view =
        glm::inverse(glm::translate(glm::mat4(1.f), eye.position()) * glm::mat4_cast(eye.rotation()));
    const float focal = (kSide / 2.f) / std::tan(glm::radians(kFovDegrees) / 2.f);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p((corner & 1) ? box.highest.x : box.lowest.x,
                          (corner & 2) ? box.highest.y : box.lowest.y,
                          (corner & 4) ? box.highest.z : box.lowest.z);
        const glm::vec3 v(view * glm::vec4(p, 1.f));
        if (v.z <= 0.1f) return std::nullopt;
        const float x = kSide / 2.f + focal * v.x / v.z, y = kSide / 2.f - focal * v.y / v.z;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    PixelBox r{std::max(0, static_cast<int>(x0)), std::max(0, static_cast<int>(y0)),
               std::min(kSide - 1, static_cast<int>(x1)), std::min(kSide - 1, static_cast<int>(y1))};
    if (r.x0 > r.x1 || r.y0 > r.y1) return std::nullopt;
    return r;
}

PixelBox joined(const PixelBox& a, const PixelBox& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

int changedIn(const runtime::Picture& a, const runtime::Picture& b, const PixelBox& r) {
    int changed = 0;
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * a.width + x) * 4;
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(a.rgba[i + c] - b.rgba[i + c]);
            if (d > 30) ++changed;
        }
    return changed;
}

// What each moving object did between the two moments: true when it moved as it should.
using Moved = std::function<bool(const Pose& before, const Pose& after)>;

struct Motion {
    const char* what;
    const char* scene;
    const char* target;                          // the stamp found at the start; none for the ski run
    std::function<void(ExperienceMotion&)> act;  // at `actAt`, when given
    double actAt;
    double first, second;  // the two moments, in seconds after launch
    const char* mover;     // the moving objects' name
    Moved moved;
    glm::vec3 eye, lookAt;  // the AR camera; the scene's own camera when they are equal
};

float turned(const Pose& a, const Pose& b) {
    return glm::degrees(2.f * std::acos(std::min(1.f, std::abs(glm::dot(a.rotation, b.rotation)))));
}

const glm::vec3 kFront(0.f, 0.3f, -0.65f);

TEST_F(ExperienceMotion, ContentMovesAsItShouldInItsTransformsAndItsPixels) {
    const Motion motions[] = {
        {"the lander descends onto the moon",
         "01_PrincipalRA",
         "Luna",
         nullptr,
         0,
         7.0,
         9.0,
         "ApoloXI",
         [](const Pose& a, const Pose& b) { return b.position.y < a.position.y - 0.15f; },
         kFront,
         {0.f, 0.15f, 0.f}},
        {"the cathedral rises out of its stamp",
         "01_PrincipalRA",
         "Catedral",
         nullptr,
         0,
         6.5,
         9.0,
         "Catedral",
         [](const Pose& a, const Pose& b) { return b.position.y > a.position.y + 0.15f; },
         kFront,
         {0.f, 0.f, 0.f}},
        {"the stamps the cathedral throws circle and rise",
         "01_PrincipalRA",
         "Catedral",
         nullptr,
         0,
         2.0,
         2.5,
         "SelloGiro",
         [](const Pose& a, const Pose& b) {
             const float swept = std::abs(std::remainder(b.around() - a.around(), 2.f * glm::pi<float>()));
             return b.position.y > a.position.y && swept > glm::radians(10.f);
         },
         {0.f, 0.7f, -1.2f},
         {0.f, 0.55f, 0.f}},
        {"the calendar's book opens and tilts up",
         "01_PrincipalRA",
         "ValoresTiempo",
         nullptr,
         0,
         5.0,
         9.0,
         "Libro",
         [](const Pose& a, const Pose& b) { return b.scale.y > a.scale.y + 0.5f && turned(a, b) > 45.f; },
         {0.f, 0.55f, -0.6f},
         {0.f, 0.f, 0.f}},
        {"the book's cover turns over at the page button",
         "01_PrincipalRA",
         "ValoresTiempo",
         [](ExperienceMotion& f) { f.click("Button Calendario der"); },
         36.0,
         36.0,
         37.5,
         "Portada",
         [](const Pose& a, const Pose& b) { return turned(a, b) > 150.f; },
         {0.f, 0.55f, -0.6f},
         {0.f, 0.f, 0.f}},
        {"the skier's fall plays on Caida2",
         "SkiScene",
         nullptr,
         [](ExperienceMotion& f) {
             f.animator("EsquiadorAvance").setEnabled(true);
             f.animator("EsquiadorAvance").setTrigger("Caida2");
         },
         0.6,
         0.6,
         1.3,
         "CuerpoEsquiador",
         [](const Pose& a, const Pose& b) { return turned(a, b) > 60.f; },
         {},
         {}},
    };
    for (const auto& m : motions) {
        SCOPED_TRACE(m.what);
        offline = true;
        AppOptions o = options();
        o.models = InstallPaths::detect().models;
        launch(std::string(m.scene), o);
        if (m.eye != m.lookAt) {
            auto* camera = world().findIncludingInactive("ARCamera");
            ASSERT_NE(camera, nullptr);
            camera->transform().setPosition(m.eye);
            camera->transform().setRotation(
                glm::quatLookAtLH(glm::normalize(m.lookAt - m.eye), glm::vec3(0, 1, 0)));
        }
        const double start = now();
        const runtime::Picture unfound = picture();
        if (m.target) report(m.target, runtime::TargetStatus::Tracked);

        // At each moment: the movers' poses by object, the region they are seen in, the picture.
        struct Moment {
            std::map<const runtime::SceneObject*, Pose> poses;
            std::map<const runtime::SceneObject*, PixelBox> regions;
            runtime::Picture picture;
        };
        auto take = [&](double at) {
            runUntil(start + at);
            Moment taken;
            for (auto* object : shown(m.mover)) {
                const auto& t = object->transform();
                taken.poses[object] = {t.position(), t.localRotation(), t.localScale()};
                if (auto box = shownBox(*object))
                    if (auto r = projected(world(), *box)) taken.regions[object] = *r;
            }
            taken.picture = picture();
            return taken;
        };
        if (m.act) {
            runUntil(start + m.actAt);
            m.act(*this);
        }
        const Moment first = take(m.first), second = take(m.second);

        std::size_t compared = 0;
        for (const auto& [object, before] : first.poses) {
            auto after = second.poses.find(object);
            if (after == second.poses.end()) continue;  // a thrown stamp that went meanwhile
            ++compared;
            EXPECT_TRUE(m.moved(before, after->second))
                << object->name() << " from " << before.position.y << " to " << after->second.position.y;
        }
        EXPECT_GT(compared, 0u) << "no " << m.mover << " is shown at both moments";
        // Counted where each mover is seen, at either moment: a tornado's stamps are small and
        // far apart, and what lies between them says nothing.
        int moved = 0, appeared = 0, movedArea = 0, appearedArea = 0;
        for (const auto& [object, at] : first.regions) {
            auto later = second.regions.find(object);
            const PixelBox both = later == second.regions.end() ? at : joined(at, later->second);
            moved += changedIn(first.picture, second.picture, both);
            // What it covers at the two moments: a small stamp thrown far covers little of the
            // box around both.
            movedArea += at.area() + (later == second.regions.end() ? 0 : later->second.area());
            appeared += changedIn(unfound, first.picture, at);
            appearedArea += at.area();
        }
        ASSERT_GT(movedArea, 0) << m.mover << " is out of view";
        EXPECT_GT(moved, std::max(4, movedArea / 20)) << "its pixels stay as they were";
        if (m.target) {
            EXPECT_GT(appeared, std::max(4, appearedArea / 20)) << "nothing appears where it is";
        }
    }
}

// The tornado shrinks the stamps it throws to between a hundredth and a tenth of their model:
// drawn, they must still read as stamps, each showing one of the printed designs, not as dots.
TEST_F(ExperienceMotion, TheTornadosStampsAreSeenAsStampsWithTheirDesigns) {
    offline = true;
    AppOptions o = options();
    o.models = InstallPaths::detect().models;
    launch(std::string("01_PrincipalRA"), o);
    auto* camera = world().findIncludingInactive("ARCamera");
    ASSERT_NE(camera, nullptr);
    const glm::vec3 eye(0.f, 0.7f, -1.2f), at(0.f, 0.55f, 0.f);
    camera->transform().setPosition(eye);
    camera->transform().setRotation(glm::quatLookAtLH(glm::normalize(at - eye), glm::vec3(0, 1, 0)));
    const double start = now();
    const runtime::Picture unfound = picture();
    report("Catedral", runtime::TargetStatus::Tracked);
    runUntil(start + 2.0);
    const runtime::Picture thrown = picture();

    const auto stamps = shown("SelloGiro");
    ASSERT_GE(stamps.size(), 10u) << "the tornado is throwing";
    int seen = 0, legible = 0, showing = 0;
    for (auto* stamp : stamps) {
        const auto* r = stamp->getComponent<runtime::Renderer>();
        ASSERT_TRUE(r->material && r->material->texture) << "a thrown stamp without a design";
        auto box = shownBox(*stamp);
        ASSERT_TRUE(box);
        auto region = box ? projected(world(), *box) : std::nullopt;
        if (!region) continue;
        ++seen;
        if (std::max(region->x1 - region->x0, region->y1 - region->y0) >= 4) ++legible;
        if (changedIn(unfound, thrown, *region) > region->area() / 4) ++showing;
    }
    ASSERT_GT(seen, 0) << "no thrown stamp is in view";
    // Their sizes are drawn at random: most, not all, span a few pixels of this small picture.
    EXPECT_GT(legible, seen / 2) << legible << " of " << seen << " span 4 pixels or more";
    EXPECT_GT(showing, seen / 2) << showing << " of " << seen << " are drawn where they are";
}

}  // namespace
}  // namespace tarvena::testing
