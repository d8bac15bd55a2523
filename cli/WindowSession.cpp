#include "cli/WindowSession.h"

#include <fmt/format.h>

#include "cli/ModuleLoader.h"
#include "platform/image/PngFileWriter.h"

namespace tarvena {

runtime::Result<std::unique_ptr<WindowSession>> WindowSession::open(const std::filesystem::path& screenshots,
                                                                    ScreenPictures& screen,
                                                                    runtime::World& world) {
    auto window = ModuleLoader::make<DesktopWindow>("window", "tarvena_desktop_window");
    if (!window) return window.error();
    // Opened at the size of the screen's picture, which the scene's orientation turns.
    auto first = screen.current(world);
    if (!first) return first.error();
    if (auto opened = (*window)->open((*first)->width, (*first)->height, "Tarvena AR stamps"); !opened)
        return opened.error();
    return std::unique_ptr<WindowSession>(new WindowSession(screenshots, screen, std::move(*window)));
}

WindowSession::WindowSession(std::filesystem::path screenshots, ScreenPictures& screen,
                             std::unique_ptr<DesktopWindow> window)
    : screenshots_(std::move(screenshots)), screen_(screen), window_(std::move(window)) {}

WindowSession::~WindowSession() = default;

runtime::Result<bool> WindowSession::frameDone(runtime::World& world, ScenarioDriver& driver) {
    auto picture = screen_.current(world);
    if (!picture) return picture.error();
    window_->show(**picture);
    for (const auto& e : window_->events()) {
        if (e.kind == WindowEvent::Kind::Close) return false;
        if (e.kind != WindowEvent::Kind::Key) continue;
        if (e.key == WindowEvent::Key::Space) {
            paused_ = !paused_;
            ScenarioCommand c;
            c.kind = paused_ ? ScenarioCommand::Kind::Pause : ScenarioCommand::Kind::Resume;
            driver.inject(c);
        } else if (e.key == WindowEvent::Key::Screenshot) {
            const auto file = screenshots_ / fmt::format("window-{:06}.png", world.time().frameCount());
            if (auto written = runtime::writePngFile(file, window_->grab(), runtime::PngEffort::Fastest);
                !written)
                world.log().error("Window: " + written.error().message);
            else
                world.log().info("Window: saved what it shows to " + file.string());
        }
    }
    return true;
}

}  // namespace tarvena
