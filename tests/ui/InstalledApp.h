#pragma once
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "cli/AppHost.h"
#include "cli/FramePacer.h"
#include "cli/InstallPaths.h"
#include "platform/render/FrameDrawer.h"
#include "platform/settings/WorldSettings.h"
#include "platform/ui/UiDrawListBuilder.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/ui/UiScene.h"

namespace tarvena {

inline constexpr int kWidth = 720, kHeight = 1280;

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
        o.models = install.models;  // as a run that draws reads them: the sprites' pictures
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
inline std::size_t coloursIn(const runtime::Picture& p, const runtime::Rect& box) {
    std::set<std::uint32_t> seen;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x)
            seen.insert(pixelAt(p, x, y));
    return seen.size();
}

}  // namespace tarvena
