#include "cli/ContactSheetCommand.h"

#include <glm/gtc/quaternion.hpp>
#include <random>

#include "cli/AppHost.h"
#include "cli/Failure.h"
#include "cli/InstallPaths.h"
#include "cli/MediaScreens.h"
#include "platform/core/Renderer.h"
#include "platform/core/Tap.h"
#include "platform/core/Ui.h"
#include "platform/files/AtomicFile.h"
#include "platform/image/PngFileWriter.h"
#include "platform/render/FrameRenderer.h"
#include "platform/ui/UiDrawListBuilder.h"

namespace tarvena {

namespace {

constexpr int kSide = 300;
constexpr int kColumns = 4;
constexpr double kFrame = 1.0 / 60.0;

struct Moment {
    const char* name;
    const char* target;  // found at the start
    double seconds;      // then run this long
    // The camera's way of looking at the content, as a person holds the phone over the stamp.
    glm::vec3 from;
    // What the camera is brought near to fit into the picture: the shown content under this
    // object ("ImageTarget_" + target when null); for none, the camera stays at `from` looking at
    // the stamp's centre.
    const char* content = nullptr;
    bool framed = true;
    // A button pressed this many seconds in, when given (the calendar's page button).
    const char* press = nullptr;
    double pressAt = 0;
    // How much more than the content the picture holds: above 1, the camera backs away and looks
    // higher, so what flies over the content is in the picture too.
    float reach = 1.f;
};

// The stamps lie in the scene's xz plane at the origin, their content standing on them, +z up the
// design: seen from in front of the design's foot and above.
const glm::vec3 kFront(0.f, 0.3f, -0.65f);
const Moment kMoments[] = {
    {"moon", "Luna", 17, kFront},
    // Rising, with the tornado's stamps whirling over it.
    {"cathedral", "Catedral", 6.5, {0.f, 0.1f, -0.65f}, "Catedral", true, nullptr, 0, 3.f},
    {"palace", "Palacio", 3, {0.f, 0.2f, -0.8f}},
    {"astronaut", "Astronauta", 2, {0.f, 0.12f, -0.6f}},
    {"cartoonist", "Mirtel", 3, kFront},
    {"christmas", "Navidad", 2, {0.f, 0.25f, -0.7f}},
    {"two-part", "Caldereta", 12, kFront},
    // The book open, its cover half-way over at the page button.
    {"calendar",
     "ValoresTiempo",
     36.7,
     {0.f, 0.55f, -0.6f},
     "ValoresTiempo(Clone)",
     true,
     "Button Calendario der",
     36},
    {"hunt", "Magdalena", 2, kFront},
};
// The bubbles are always there: seen from inside the outer one, against the view away from them.
const Moment kBubbles{"bubbles", nullptr, 1, {0.f, 0.f, 6.8f}, nullptr, false};
const glm::vec3 kBubblesSeen(0.f, 0.f, 10.f);
constexpr float kFovDegrees = 60.f;
constexpr float kNearest = 0.15f;  // beyond the renderer's near plane (0.1), with room

// One fresh app at a time, drawn by one renderer.
class Stage {
public:
    Stage(std::filesystem::path data, int side) : data_(std::move(data)), side_(side) {}

    runtime::Result<void> open() {
        auto made = runtime::render::FrameRenderer::create({kFovDegrees, false});
        if (!made) return runtime::Error{"cannot draw the experiences: " + made.error().message};
        renderer_ = std::move(*made);
        return {};
    }
    runtime::Result<void> launch() {
        host_.reset();
        std::error_code ec;
        std::filesystem::remove_all(data_, ec);
        const auto install = InstallPaths::detect();
        AppOptions o;
        o.data = data_;
        o.scenes = install.scenes;
        o.streamingAssets = install.streamingAssets;
        o.content = install.content;
        o.models = install.models;
        o.startServer = false;
        o.offline = true;
        auto started = AppHost::start(o);
        if (!started) return started.error();
        host_ = std::move(*started);
        if (auto films = provideFilms(world(), install.streamingAssets.parent_path()); !films) return films;
        if (auto launched = host_->launch(std::string("01_PrincipalRA")); !launched) return launched;
        world().frame(kFrame);
        return {};
    }
    runtime::World& world() { return host_->world(); }
    void run(double seconds) {
        const double until = world().time().realtimeSinceStartup() + seconds;
        while (world().time().realtimeSinceStartup() + 1e-9 < until) world().frame(kFrame);
    }
    runtime::Result<void> aim(const glm::vec3& eye, const glm::vec3& at) {
        auto* camera = world().findIncludingInactive("ARCamera");
        if (!camera) return runtime::Error{"cannot draw the experiences: the scene has no ARCamera"};
        camera->transform().setPosition(eye);
        camera->transform().setRotation(glm::quatLookAtLH(glm::normalize(at - eye), glm::vec3(0, 1, 0)));
        return {};
    }
    runtime::Result<runtime::Picture> picture() {
        runtime::Picture p;
        if (auto drawn = renderer_->render(world(), side_, side_, p); !drawn) return drawn.error();
        return p;
    }

private:
    std::filesystem::path data_;
    int side_;
    std::unique_ptr<runtime::render::FrameRenderer> renderer_;
    std::unique_ptr<AppHost> host_;
};

runtime::Result<ExperienceShot> shootStamp(Stage& stage, const Moment& m) {
    if (auto launched = stage.launch(); !launched) return launched.error();
    const glm::vec3 seen = m.framed ? glm::vec3(0.f) : kBubblesSeen;
    if (auto aimed = stage.aim(m.from, seen); !aimed) return aimed.error();
    stage.run(0.2);
    ExperienceShot shot{m.name, {}, {}};
    // The bubbles are always there: before, the view away from them.
    if (!m.target) {
        if (auto aimed = stage.aim(m.from, 2.f * m.from - seen); !aimed) return aimed.error();
    }
    auto before = stage.picture();
    if (!before) return before.error();
    shot.before = std::move(*before);
    if (m.target)
        stage.world().tracker().report(m.target, runtime::TargetStatus::Tracked, runtime::StatusInfo::Normal);
    if (m.press) {
        stage.run(m.pressAt);
        auto* pressed = stage.world().find(m.press);
        auto* button = pressed ? pressed->getComponent<runtime::Button>() : nullptr;
        if (!button) return runtime::Error{std::string("cannot draw the experiences: no button ") + m.press};
        button->click();
    }
    stage.run(m.seconds - m.pressAt);
    glm::vec3 eye = m.from, at = seen;
    const std::string content =
        m.content ? m.content : std::string("ImageTarget_") + (m.target ? m.target : "");
    if (auto* root = m.framed ? stage.world().findIncludingInactive(content) : nullptr) {
        if (auto box = shownBox(*root)) {
            // The box's sphere just inside the picture, seen the way the table says.
            const float radius = std::max(glm::length(box->highest - box->lowest) * 0.5f, 0.01f);
            at = box->centre() + glm::vec3(0.f, (m.reach - 1.f) * radius * 0.8f, 0.f);
            // No nearer than lets all of it lie past the renderer's near plane.
            const float distance =
                std::max(radius / std::sin(glm::radians(kFovDegrees) / 2.f) * 0.9f, radius + kNearest) *
                m.reach;
            eye = at + glm::normalize(m.from) * distance;
        }
    }
    if (auto aimed = stage.aim(eye, at); !aimed) return aimed.error();
    auto after = stage.picture();
    if (!after) return after.error();
    shot.shot = std::move(*after);
    return shot;
}

// The ski run, from its own follow camera once the skier is on his way down the course.
runtime::Result<ExperienceShot> shootSkiRun(Stage& stage) {
    const runtime::Error missing{"cannot draw the ski run: the scene lacks its mailbox or start button"};
    if (auto launched = stage.launch(); !launched) return launched.error();
    auto* mailbox = stage.world().find("Buzon");
    if (!mailbox) return missing;
    runtime::tap(*mailbox);
    stage.run(1);
    ExperienceShot shot{"ski", {}, {}};
    auto before = stage.picture();
    if (!before) return before.error();
    shot.before = std::move(*before);
    auto* start = stage.world().find("BotonStart");
    auto* button = start ? start->getComponent<runtime::Button>() : nullptr;
    if (!button) return missing;
    button->click();
    stage.run(8);
    auto after = stage.picture();
    if (!after) return after.error();
    shot.shot = std::move(*after);
    return shot;
}

// The gallery's nine stamps, reached through its mailbox: a screen of the canvas alone.
runtime::Result<ExperienceShot> shootGallery(Stage& stage) {
    if (auto launched = stage.launch(); !launched) return launched.error();
    auto* mailbox = stage.world().find("BuzonGaleria");
    if (!mailbox) return runtime::Error{"cannot draw the gallery: the scene lacks its mailbox"};
    ExperienceShot shot{"gallery", {}, {}};
    auto before = stage.picture();
    if (!before) return before.error();
    shot.before = std::move(*before);
    auto canvas = runtime::ui::UiDrawListBuilder::create();
    if (!canvas) return runtime::Error{"cannot draw the gallery: " + canvas.error().message};
    stage.world().provide<runtime::render::CanvasPainter>(
        std::shared_ptr<runtime::render::CanvasPainter>(std::move(*canvas)));
    runtime::tap(*mailbox);
    stage.run(1);
    auto after = stage.picture();
    if (!after) return after.error();
    shot.shot = std::move(*after);
    return shot;
}

}  // namespace

std::optional<ShownBox> shownBox(const runtime::SceneObject& root) {
    std::optional<ShownBox> box;
    for (const auto* r : root.getComponentsInChildren<runtime::Renderer>(false)) {
        if (!r->enabled() || !r->object().activeInHierarchy() || !r->mesh) continue;
        const glm::mat4 world = r->object().transform().localToWorld();
        for (const auto& v : r->mesh->vertices) {
            const glm::vec3 p(world * glm::vec4(v, 1.f));
            if (!box) box = ShownBox{p, p};
            box->lowest = glm::min(box->lowest, p);
            box->highest = glm::max(box->highest, p);
        }
    }
    return box;
}

runtime::Result<std::vector<ExperienceShot>> shootExperiences(const std::filesystem::path& data, int side) {
    Stage stage(data, side);
    if (auto opened = stage.open(); !opened) return opened.error();
    std::vector<ExperienceShot> shots;
    for (const Moment& m : kMoments) {
        auto shot = shootStamp(stage, m);
        if (!shot) return shot.error();
        shots.push_back(std::move(*shot));
    }
    auto bubbles = shootStamp(stage, kBubbles);
    if (!bubbles) return bubbles.error();
    shots.push_back(std::move(*bubbles));
    auto ski = shootSkiRun(stage);
    if (!ski) return ski.error();
    shots.push_back(std::move(*ski));
    auto gallery = shootGallery(stage);
    if (!gallery) return gallery.error();
    shots.push_back(std::move(*gallery));
    return shots;
}

runtime::Picture layOutContactSheet(const std::vector<ExperienceShot>& shots, int side, int columns) {
    runtime::Picture sheet;
    const int rows = (static_cast<int>(shots.size()) + columns - 1) / columns;
    sheet.width = columns * side;
    sheet.height = std::max(rows, 1) * side;
    sheet.rgba.assign(static_cast<std::size_t>(sheet.width) * sheet.height * 4, 255);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const runtime::Picture& p = shots[i].shot;
        const int x0 = static_cast<int>(i) % columns * side, y0 = static_cast<int>(i) / columns * side;
        const int w = std::min(p.width, side);
        for (int y = 0; y < std::min(p.height, side); ++y)
            std::copy_n(&p.rgba[static_cast<std::size_t>(y) * p.width * 4], static_cast<std::size_t>(w) * 4,
                        &sheet.rgba[(static_cast<std::size_t>(y0 + y) * sheet.width + x0) * 4]);
    }
    return sheet;
}

int writeContactSheet(const std::filesystem::path& out, std::ostream& err) {
    // A place the picture cannot be written to is said at once, not after every experience is drawn.
    if (auto writable = runtime::AtomicFile::prepare(out, {}); !writable)
        return reportFailure(err, writable.error());
    std::random_device random;
    const auto data =
        std::filesystem::temp_directory_path() / ("tarvena-contact-sheet-" + std::to_string(random()));
    auto shots = shootExperiences(data, kSide);
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    if (!shots) return reportFailure(err, shots.error());
    if (auto written = runtime::writePngFile(out, layOutContactSheet(*shots, kSide, kColumns)); !written)
        return reportFailure(err, written.error());
    return 0;
}

}  // namespace tarvena
