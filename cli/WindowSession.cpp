#include "cli/WindowSession.h"

#include <fmt/format.h>

#include <algorithm>

#include "cli/BackKey.h"
#include "cli/ModuleLoader.h"
#include "cli/ObjectPick.h"
#include "platform/core/ScrollView.h"
#include "platform/core/Transform.h"
#include "platform/core/Ui.h"
#include "platform/image/PngFileWriter.h"
#include "platform/ui/UiHit.h"
#include "platform/ui/UiHitTest.h"

namespace tarvena {

namespace {

ScenarioCommand command(ScenarioCommand::Kind kind, const runtime::SceneObject& on, std::string text = {}) {
    ScenarioCommand c;
    c.kind = kind;
    c.subject = on.name();
    c.text = std::move(text);
    return c;
}

// Drops the last character (a whole UTF-8 sequence) of what was typed.
void rubOut(std::string& text) {
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((byte & 0xC0) != 0x80) break;
    }
}

}  // namespace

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
    scrolling_ = nullptr;
    // What the person did was done to this picture: it is found where this picture drew it.
    for (const auto& e : window_->events()) {
        switch (e.kind) {
            case WindowEvent::Kind::Close:
                return false;
            case WindowEvent::Kind::Click:
                press(world, driver, static_cast<float>(e.x), static_cast<float>(e.y));
                break;
            case WindowEvent::Kind::Scroll:
                scroll(driver, static_cast<float>(e.x), static_cast<float>(e.y), e.turn);
                break;
            case WindowEvent::Kind::Text:
                if (editing_) {
                    typed_ += e.text;
                    typedChanged_ = true;
                }
                break;
            case WindowEvent::Kind::Key:
                key(world, driver, e.key);
                break;
        }
    }
    // The field shows what was typed once a frame, however many keys came.
    if (typedChanged_ && editing_)
        driver.inject(command(ScenarioCommand::Kind::Edit, *editing_, typed_), editing_.get());
    typedChanged_ = false;
    return true;
}

void WindowSession::press(runtime::World& world, ScenarioDriver& driver, float x, float y) {
    runtime::SceneObject* ui = runtime::ui::UiHitTest::at(screen_.uiDrawn(), x, y);
    if (ui && ui == editing_.get()) return;
    // A press anywhere else leaves the field being edited first, as the phone's keyboard closes.
    leaveField(driver);
    if (ui) {
        if (const auto* b = ui->getComponent<runtime::Button>(); b && b->enabled() && b->interactable) {
            driver.inject(command(ScenarioCommand::Kind::Click, *ui), ui);
        } else if (const auto* f = ui->getComponent<runtime::InputField>(); f && f->enabled()) {
            editing_ = ui;
            typed_ = f->text();
        }
        // A scroll view or a bar takes the press and does nothing with it: it moves by the wheel.
        return;
    }
    if (runtime::SceneObject* o = objectUnder(world, screen_.view(), x, y))
        driver.inject(command(ScenarioCommand::Kind::Tap, *o), o);
}

void WindowSession::scroll(ScenarioDriver& driver, float x, float y, double turn) {
    if (x < 0 || y < 0 || turn == 0) return;
    // The topmost thing drawn under the pointer, and from it up: the first that is a scroll view or
    // a scroll bar, or holds a bar among its children (a panel whose text scrolls by a bar that
    // draws nothing of its own).
    const auto& drawn = screen_.uiDrawn();
    const runtime::ui::UiHit* top = nullptr;
    for (auto it = drawn.rbegin(); it != drawn.rend() && !top; ++it) {
        const auto& r = it->screen;
        if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) top = &*it;
    }
    if (!top) return;
    const auto barOf = [](const runtime::SceneObject& o) -> runtime::Scrollbar* {
        auto* b = o.activeInHierarchy() ? o.getComponent<runtime::Scrollbar>() : nullptr;
        return b && b->enabled() ? b : nullptr;
    };
    for (const runtime::SceneObject* o = top->object; o; o = o->parent()) {
        if (auto* view = o->getComponent<runtime::ScrollView>(); view && view->enabled()) {
            scrollView(driver, *view, turn);
            return;
        }
        runtime::Scrollbar* bar = barOf(*o);
        for (const runtime::Transform* child : o->transform().children())
            if (!bar) bar = barOf(child->object());
        if (bar) {
            // Turned away from the person, the bar goes up towards its top (value 1).
            const double from = scrolledFrom(bar->object(), bar->value());
            scrollTo(driver, bar->object(), from, from + turn * kScrollPerNotch);
            return;
        }
    }
}

void WindowSession::scrollView(ScenarioDriver& driver, runtime::ScrollView& view, double turn) {
    const auto& drawn = screen_.uiDrawn();
    const auto hit = std::find_if(drawn.begin(), drawn.end(),
                                  [&](const runtime::ui::UiHit& h) { return h.object == &view.object(); });
    // Content that fits its window does not move, as under a finger.
    if (hit == drawn.end() || !(hit->scrollRange > 0)) return;
    // A notch drags the content a share of the window's height; turned away from the person the
    // content comes down, showing more of its top.
    const double dragged = turn * kScrollPerNotch * hit->screen.height;
    const double from = scrolledFrom(view.object(), view.position());
    scrollTo(driver, view.object(), from, from + dragged / hit->scrollRange);
}

double WindowSession::scrolledFrom(const runtime::SceneObject& o, double now) const {
    return scrolling_ == &o ? scrolledTo_ : now;
}

void WindowSession::scrollTo(ScenarioDriver& driver, runtime::SceneObject& o, double from, double to) {
    to = std::clamp(to, 0.0, 1.0);
    // Past either end it stays where it is.
    if (static_cast<float>(to) == static_cast<float>(from)) return;
    scrolling_ = &o;
    scrolledTo_ = to;
    ScenarioCommand c = command(ScenarioCommand::Kind::Scroll, o);
    c.numbers = {to};
    driver.inject(std::move(c), &o);
}

void WindowSession::back(ScenarioDriver& driver) {
    // As on the phone, the back key first closes the keyboard.
    if (editing_) {
        leaveField(driver);
        return;
    }
    if (runtime::SceneObject* b = backButton(screen_.uiDrawn()))
        driver.inject(command(ScenarioCommand::Kind::Click, *b), b);
}

void WindowSession::key(runtime::World& world, ScenarioDriver& driver, WindowEvent::Key key) {
    switch (key) {
        case WindowEvent::Key::Space: {
            if (editing_) break;  // typed into the field instead
            paused_ = !paused_;
            ScenarioCommand c;
            c.kind = paused_ ? ScenarioCommand::Kind::Pause : ScenarioCommand::Kind::Resume;
            driver.inject(c);
            break;
        }
        case WindowEvent::Key::Screenshot:
            screenshot(world);
            break;
        case WindowEvent::Key::Escape:
            back(driver);
            break;
        case WindowEvent::Key::Backspace:
            if (editing_ && !typed_.empty()) {
                rubOut(typed_);
                typedChanged_ = true;
            }
            break;
        case WindowEvent::Key::Enter:
            leaveField(driver);
            break;
        case WindowEvent::Key::Other:
            break;
    }
}

void WindowSession::leaveField(ScenarioDriver& driver) {
    runtime::SceneObject* field = editing_.get();
    editing_ = nullptr;
    if (!field) return;
    if (typedChanged_) driver.inject(command(ScenarioCommand::Kind::Edit, *field, typed_), field);
    typedChanged_ = false;
    driver.inject(command(ScenarioCommand::Kind::EndEdit, *field), field);
}

void WindowSession::screenshot(runtime::World& world) {
    const auto file = screenshots_ / fmt::format("window-{:06}.png", world.time().frameCount());
    if (auto written = runtime::writePngFile(file, window_->grab(), runtime::PngEffort::Fastest); !written)
        world.log().error("Window: " + written.error().message);
    else
        world.log().info("Window: saved what it shows to " + file.string());
}

}  // namespace tarvena
