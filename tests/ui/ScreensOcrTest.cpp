#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "cli/AppHost.h"
#include "cli/FramePacer.h"
#include "cli/Play.h"
#include "platform/core/Ui.h"
#include "platform/render/FrameDrawer.h"
#include "platform/settings/WorldSettings.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/ui/Ocr.h"
#include "tests/ui/UiScene.h"

using namespace tarvena;

namespace {

constexpr int kWidth = 720, kHeight = 1280;

// The app as installed over a scratch data folder, with the reference server on loopback.
class InstalledApp {
public:
    explicit InstalledApp(const char* scene, bool tutorialSeen = true) {
        const auto install = InstallPaths::detect();
        AppOptions o;
        o.data = data_.path();
        o.scenes = install.scenes;
        o.streamingAssets = install.streamingAssets;
        o.content = install.content;
        auto started = AppHost::start(o);
        if (!started) throw std::runtime_error(started.error().message);
        host_ = std::move(*started);
        if (tutorialSeen) (void)runtime::settings(world()).setInt("Inicio", 1);
        if (auto launched = host_->launch(scene); !launched)
            throw std::runtime_error(launched.error().message);
        auto builder = runtime::ui::UiDrawListBuilder::create();
        if (!builder) throw std::runtime_error(builder.error().message);
        ui_ = std::move(*builder);
        auto drawer = runtime::render::FrameDrawer::create();
        if (!drawer) throw std::runtime_error(drawer.error().message);
        drawer_ = std::move(*drawer);
    }
    runtime::World& world() { return host_->world(); }
    // As a run plays: frames wait for a reply in flight, so the screen shows what the server said.
    void run(double seconds) {
        FramePacer pacer(world(), false);
        const std::int64_t until = world().time().ticks() + world().time().ticksFor(seconds);
        while (world().time().ticks() < until) world().frameTicks(pacer.next(runtime::Time::kTicksPerFrame));
    }
    // The UI as the picture layer draws it over a grey screen.
    runtime::Picture frame() {
        runtime::render::DrawList2D list;
        ui_->paint(world(), kWidth, kHeight, list);
        runtime::Picture p;
        if (!drawer_->begin(kWidth, kHeight, {0.5f, 0.5f, 0.5f})) return p;
        drawer_->draw(list);
        drawer_->finish(p);
        return p;
    }
    const std::vector<runtime::ui::UiHit>& drawn() const { return ui_->drawn(); }

private:
    TemporaryFolder data_;
    std::unique_ptr<AppHost> host_;
    std::unique_ptr<runtime::ui::UiDrawListBuilder> ui_;
    std::unique_ptr<runtime::render::FrameDrawer> drawer_;
};

// How many different colours a box of the picture holds.
std::size_t coloursIn(const runtime::Picture& p, const runtime::Rect& box) {
    std::set<std::uint32_t> seen;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x)
            seen.insert(pixelAt(p, x, y));
    return seen.size();
}

}  // namespace

TEST(ScreensOcr, TheSearchScreenShowsTheResultNamesAccentsIncluded) {
    InstalledApp app("Buscador");
    app.run(3);  // the search for 2019 that the screen makes by itself, and the rows' pictures
    ASSERT_GE(app.world().findWithTag("BotonBuscador").size(), 7u)
        << "the sample catalogue has seven of 2019";
    const runtime::Picture frame = app.frame();
    const std::string text = readWithOcr(frame);
    for (const char* name : {"Catedral de Valdoria", "Lince de la sierra", "Almendro en flor",
                             "Belén de la plaza", "Inés Calvar", "científica", "Buscar", "Volver", "2019"})
        EXPECT_NE(text.find(name), std::string::npos) << name << " not read in:\n" << text;
    // Each row shows the picture it downloaded, not a plain box.
    std::size_t pictures = 0;
    for (const auto& d : app.drawn())
        if (d.object->name() == "ImagenFila") {
            EXPECT_GT(coloursIn(frame, d.screen), 20u) << "a row's picture at y " << d.screen.y;
            ++pictures;
        }
    EXPECT_GE(pictures, 6u) << "the rows the window shows";
}

TEST(ScreensOcr, TheSideMenuShowsItsLabelsOnceOpenedAccentsIncluded) {
    InstalledApp app("01_PrincipalRA");
    app.run(0.5);
    const std::string closed = readWithOcr(app.frame());
    EXPECT_EQ(closed.find("Galería"), std::string::npos) << "the menu starts closed:\n" << closed;
    app.world().find("BotonMenu")->getComponent<runtime::Button>()->click();
    app.run(0.5);  // the menu slides in over 0.3 s
    const std::string open = readWithOcr(app.frame());
    for (const char* label :
         {"Galería", "Búsqueda", "Contacto", "Valoración", "Tutorial", "Filatelia", "Tarvena"})
        EXPECT_NE(open.find(label), std::string::npos) << label << " not read in:\n" << open;
}

TEST(ScreensOcr, TheRatingScreenAsksForARatingOverItsTwoButtons) {
    InstalledApp app("Valoracion");
    app.run(0.2);
    const std::string text = readWithOcr(app.frame());
    for (const char* words : {"Te gusta la aplicación", "Valórala en la tienda", "Valorar", "Ahora no"})
        EXPECT_NE(text.find(words), std::string::npos) << words << " not read in:\n" << text;
    std::set<std::string> buttons;
    for (const auto& d : app.drawn())
        if (d.screen.width > 100 && d.screen.height > 50) buttons.insert(d.object->name());
    EXPECT_TRUE(buttons.count("BotonStoreValoracion") && buttons.count("BotonSaltarValoracion"))
        << "both buttons are drawn where a click finds them";
}
