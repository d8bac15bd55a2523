#pragma once
// The app run in the test's own process through a scenario, its screen drawn as the program's
// window draws it: where things are on that screen, found by the program's own layout and
// renderer, for a test that then points at them in the real window.
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

#include "cli/AppHost.h"
#include "cli/FramePacer.h"
#include "cli/InstallPaths.h"
#include "cli/ScenarioDriver.h"
#include "cli/ScenarioParser.h"
#include "cli/ScreenPictures.h"
#include "platform/core/Renderer.h"
#include "platform/settings/WorldSettings.h"
#include "platform/ui/UiHit.h"
#include "platform/ui/UiHitTest.h"
#include "tests/support/TemporaryFolder.h"

class ScreenProbe {
public:
    ScreenProbe(const std::string& scenarioText, int width, int height) {
        auto parsed = tarvena::parseScenario(scenarioText, "probe.scn");
        if (!parsed) throw std::runtime_error(parsed.error().message);
        scenario_ = std::move(*parsed);
        const auto install = tarvena::InstallPaths::detect();
        tarvena::AppOptions o;
        o.data = data_.path();
        o.scenes = install.scenes;
        o.streamingAssets = install.streamingAssets;
        o.content = install.content;
        o.models = install.models;
        o.seed = scenario_.seed.value_or(1);
        auto started = tarvena::AppHost::start(o);
        if (!started) throw std::runtime_error(started.error().message);
        host_ = std::move(*started);
        world().time().setFrameRate(scenario_.fps.value_or(60));
        for (const auto& [key, value] : scenario_.settings)
            std::visit(
                [&, &key = key](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    auto& store = runtime::settings(world());
                    if constexpr (std::is_same_v<T, int>) (void)store.setInt(key, v);
                    if constexpr (std::is_same_v<T, float>) (void)store.setFloat(key, v);
                    if constexpr (std::is_same_v<T, std::string>) (void)store.setString(key, v);
                },
                value.value);
        driver_ = std::make_unique<tarvena::ScenarioDriver>(scenario_);
        driver_->attach(world());
        auto screen = tarvena::ScreenPictures::open({width, height}, world());
        if (!screen) throw std::runtime_error(screen.error().message);
        screen_ = std::move(*screen);
        if (auto launched = host_->launch(scenario_.scene); !launched)
            throw std::runtime_error(launched.error().message);
    }
    runtime::World& world() { return host_->world(); }

    // Frames of the scenario until `seconds` since launch.
    void runTo(double seconds) {
        tarvena::FramePacer pacer(world(), false);
        while (world().time().ticks() < world().time().ticksFor(seconds))
            world().frameTicks(pacer.next(runtime::Time::kTicksPerFrame));
    }
    const runtime::Picture& picture() {
        auto p = screen_->current(world());
        if (!p) throw std::runtime_error(p.error().message);
        return **p;
    }
    // The middle of the named UI object as the screen draws it now: the first drawn of that name, or
    // the last.
    std::optional<glm::vec2> uiCentre(const std::string& name, bool last = false) {
        picture();
        std::optional<glm::vec2> found;
        for (const auto& d : screen_->uiDrawn())
            if (d.object->name() == name && (last || !found))
                found = glm::vec2(d.screen.x + d.screen.width / 2, d.screen.y + d.screen.height / 2);
        return found;
    }
    // The UI object a press at `p` on the screen drawn now would reach.
    runtime::SceneObject* uiAt(const glm::vec2& p) {
        picture();
        return runtime::ui::UiHitTest::at(screen_->uiDrawn(), p.x, p.y);
    }
    // The middle of what the named object's mesh covers on the screen: the pixels that change when
    // it alone is hidden for the next frame (a screen where nothing else moves).
    std::optional<glm::vec2> meshCentre(const std::string& name) {
        const runtime::Picture shown = picture();
        runtime::SceneObject* o = world().find(name);
        auto* r = o ? o->getComponent<runtime::Renderer>() : nullptr;
        if (!r) return std::nullopt;
        r->setEnabled(false);
        world().frameTicks(runtime::Time::kTicksPerFrame);
        const runtime::Picture& hidden = picture();
        r->setEnabled(true);
        double sx = 0, sy = 0;
        long n = 0;
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) {
                const std::size_t at = (static_cast<std::size_t>(y) * shown.width + x) * 4;
                if (std::equal(&shown.rgba[at], &shown.rgba[at] + 3, &hidden.rgba[at])) continue;
                sx += x;
                sy += y;
                ++n;
            }
        if (n == 0) return std::nullopt;
        return glm::vec2(sx / n, sy / n);
    }

private:
    TemporaryFolder data_;
    tarvena::Scenario scenario_;
    std::unique_ptr<tarvena::AppHost> host_;
    std::unique_ptr<tarvena::ScenarioDriver> driver_;
    std::unique_ptr<tarvena::ScreenPictures> screen_;
};
