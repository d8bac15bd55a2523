/*
 * Plays a scenario into a running world. attach() installs a hook that applies the commands that
 * have come due and then those a live session has injected. Commands become calls on the tracker,
 * the device, the trace, UI components or scene objects, while a step is kept until takeStep()
 * collects it. The commands must be sorted by time, as the parser leaves them. An object name that
 * matches nothing is logged with its scenario line, and playing goes on.
 */
#include "cli/ScenarioDriver.h"

#include <fmt/format.h>

#include <utility>

#include "platform/core/ScrollView.h"
#include "platform/core/Tap.h"
#include "platform/core/Ui.h"

namespace tarvena {

using Kind = ScenarioCommand::Kind;

// The hook keeps this driver's address, so the driver, and the scenario it refers to, must outlive
// the hook's last call.
void ScenarioDriver::attach(runtime::World& world) {
    world.setInputHook([this](runtime::World& w) {
        const std::int64_t now = w.time().ticks();
        // Stops at the first command not yet due, which is right only while the list is sorted by
        // time. With frames at 1.0 and 1.5 s, commands set for 1.1 and 1.4 both run in the second.
        while (next_ < scenario_.commands.size() && w.time().ticksFor(scenario_.commands[next_].time) <= now)
            apply(w, scenario_.commands[next_++]);
        // The list is emptied before its commands run, so one injected meanwhile waits for the
        // next frame instead of changing the vector being walked.
        for (const auto& l : std::exchange(live_, {})) {
            // An empty on alone would mean a lookup by name; placed marks a command whose object
            // has gone, which must not reach another object of that name.
            if (l.placed && !l.on) continue;
            apply(w, l.command, l.on.get());
        }
    });
}

// Reading clears the request, so a step shapes one frame; of two due together the later wins. The
// parser takes only lengths above 0, which leaves 0 free to mean none.
double ScenarioDriver::takeStep() {
    double s = step_;
    step_ = 0;
    return s;
}

namespace {
template <class T>
T* componentOn(runtime::World& world, runtime::SceneObject* on, const std::string& name, const char* what,
               int line) {
    // For a given object a missing component comes back as null without a log entry; the callers
    // skip null either way.
    if (on) return on->getComponent<T>();
    runtime::SceneObject* o = world.find(name);
    T* c = o ? o->getComponent<T>() : nullptr;
    if (!c) world.log().error(fmt::format("scenario line {}: no active {} named {}", line, what, name));
    return c;
}

// The active object of that name, else an inactive one: placing and inspecting reach both.
runtime::SceneObject* anyNamed(runtime::World& world, const std::string& name, int line) {
    runtime::SceneObject* o = world.find(name);
    if (!o) o = world.findIncludingInactive(name);
    if (!o) world.log().error(fmt::format("scenario line {}: no object named {}", line, name));
    return o;
}
}  // namespace

void ScenarioDriver::apply(runtime::World& world, const ScenarioCommand& c, runtime::SceneObject* on) {
    switch (c.kind) {
        case Kind::Target: {
            auto status = runtime::parseStatus(c.text).value_or(runtime::TargetStatus::NoPose);
            auto info = runtime::parseStatusInfo(c.info.empty() ? "NORMAL" : c.info)
                            .value_or(runtime::StatusInfo::Normal);
            world.tracker().report(c.subject, status, info);
            break;
        }
        case Kind::Tap: {
            // The user's own taps and clicks are part of what they see, and mark the timeline.
            world.trace().emit("tap", c.subject);
            // The tap is already in the trace, so one that finds no object shows there as well as
            // in the log.
            runtime::SceneObject* o = on ? on : world.find(c.subject);
            if (!o) {
                world.log().error(
                    fmt::format("scenario line {}: no active object named {}", c.line, c.subject));
                break;
            }
            runtime::tap(*o);
            break;
        }
        case Kind::Click:
            world.trace().emit("click", c.subject);
            if (auto* b = componentOn<runtime::Button>(world, on, c.subject, "button", c.line)) b->click();
            break;
        case Kind::Type:
            if (auto* f = componentOn<runtime::InputField>(world, on, c.subject, "input field", c.line))
                f->type(c.text);
            break;
        case Kind::Edit:
            if (auto* f = componentOn<runtime::InputField>(world, on, c.subject, "input field", c.line))
                f->setText(c.text);
            break;
        case Kind::EndEdit:
            if (auto* f = componentOn<runtime::InputField>(world, on, c.subject, "input field", c.line))
                f->endEdit();
            break;
        case Kind::Scroll: {
            // A scrollbar, or a scroll view (which moves its own bar, if it has one).
            runtime::SceneObject* o = on ? on : world.find(c.subject);
            // The view is tried first, so it wins on an object that also has a scrollbar. at(0)
            // throws on an empty list; the parser gives scroll, slider and step one number, gyro
            // and move three.
            if (auto* view = o ? o->getComponent<runtime::ScrollView>() : nullptr)
                view->setPosition(static_cast<float>(c.numbers.at(0)));
            else if (auto* s = componentOn<runtime::Scrollbar>(world, on, c.subject, "scrollbar", c.line))
                s->setValue(static_cast<float>(c.numbers.at(0)));
            break;
        }
        case Kind::Slider:
            if (auto* s = componentOn<runtime::Slider>(world, on, c.subject, "slider", c.line))
                s->setValue(static_cast<float>(c.numbers.at(0)));
            break;
        case Kind::Gyro:
            world.device().gyroscope().setRotationRate({static_cast<float>(c.numbers.at(0)),
                                                        static_cast<float>(c.numbers.at(1)),
                                                        static_cast<float>(c.numbers.at(2))});
            break;
        case Kind::Permission:
            // Any text but "grant" is passed on as a refusal.
            world.device().answerPermission(c.subject, c.text == "grant");
            break;
        case Kind::Pause:
            world.tracker().pause(true);
            break;
        case Kind::Resume:
            world.tracker().pause(false);
            break;
        case Kind::Step:
            step_ = c.numbers.at(0);
            break;
        case Kind::Inspect:
            if (auto* o = anyNamed(world, c.subject, c.line))
                world.trace().emit("inspect", o->name(), o->inspection());
            break;
        case Kind::Move:
            if (auto* o = anyNamed(world, c.subject, c.line))
                o->transform().setPosition({static_cast<float>(c.numbers.at(0)),
                                            static_cast<float>(c.numbers.at(1)),
                                            static_cast<float>(c.numbers.at(2))});
            break;
    }
}

}  // namespace tarvena
