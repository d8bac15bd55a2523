/*
 * Keeps named parameters as doubles in one list and runs a controller's state machine over them.
 * setBool, setInteger and setFloat go through store(), whose answer decides whether the change is
 * traced. Each frame advance() moves the state's time on, asks due() for a transition, enters its
 * target if there is one and writes the pose through the binding. playing_ and state_ belong
 * together: due(), enter() and pose() index the states with them unchecked, so advance() sets
 * playing_ before it calls any of them.
 */
#include "platform/core/Animator.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/World.h"

namespace runtime {

Animator::Param* Animator::find(const std::string& name) {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}
const Animator::Param* Animator::find(const std::string& name) const {
    for (auto& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

bool Animator::store(const std::string& name, double value) {
    Param* p = find(name);
    // Writing 0 to an unknown parameter adds it yet returns false, so nothing is traced; a 3
    // written afterwards returns true, and a second 3 stops here.
    if (p && p->value == value) return false;
    if (p)
        p->value = value;
    else
        params_.push_back({name, value});
    // A parameter first written with its default value is no visible change.
    return p || value != 0;
}

void Animator::setBool(const std::string& name, bool value) {
    if (store(name, value ? 1 : 0)) world().trace().emit("anim", object().name(), {named(name, value)});
}
bool Animator::getBool(const std::string& name) const {
    auto* p = find(name);
    return p && p->value != 0;
}
void Animator::setInteger(const std::string& name, int value) {
    if (store(name, value)) world().trace().emit("anim", object().name(), {named(name, std::int64_t{value})});
}
int Animator::getInteger(const std::string& name) const {
    auto* p = find(name);
    return p ? static_cast<int>(p->value) : 0;
}
void Animator::setFloat(const std::string& name, float value) {
    if (store(name, value))
        world().trace().emit("anim", object().name(), {named(name, static_cast<double>(value))});
}
float Animator::getFloat(const std::string& name) const {
    auto* p = find(name);
    return p ? static_cast<float>(p->value) : 0.f;
}
void Animator::setTrigger(const std::string& name) {
    store(name, 1);
    world().trace().emit("anim", object().name(), {fired("trigger", name)});
}

void Animator::setSpeed(float s) {
    if (s == speed_) return;
    speed_ = s;
    world().trace().emit("anim", object().name(), {named("speed", static_cast<double>(s))});
}

void Animator::setEnabled(bool e) {
    if (e == enabled()) return;
    Component::setEnabled(e);
    world().trace().emit("anim", object().name(), {named("enabled", e)});
}

const std::string& Animator::stateName() const {
    // The result is a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    if (!playing_ || state_ < 0) return none;
    return playing_->states[static_cast<std::size_t>(state_)].name;
}

void Animator::awoken() {
    world().animations().add(*this);
    // Room for every parameter its controller names, so that the first write of each (a page
    // turned for the first time, say) does not grow the list in the middle of a frame.
    params_.reserve(std::max<std::size_t>(4, controller ? controller->parameters.size() : 0));
}

std::optional<Component::Misplacement> Animator::misplaced() const {
    if (!controller) return std::nullopt;
    for (const auto& state : controller->states)
        if (state.clip)
            if (auto fault = ClipBinding::fault(*state.clip, object()))
                return Misplacement{"controller", "controller " + controller->name + ": " + *fault};
    return std::nullopt;
}

bool Animator::holds(const AnimatorController::Condition& c) const {
    using Test = AnimatorController::Condition::Test;
    const Param* p = find(c.parameter);
    // A parameter never written counts as 0, so Equals 0 or Less 1 holds before the first set.
    double v = p ? p->value : 0;
    // An Int condition drops the fraction first: 2.7 set as a float passes Equals 2.
    if (c.type == AnimatorController::ParameterType::Int) v = static_cast<int>(v);
    switch (c.test) {
        case Test::Set:
            return v != 0;
        case Test::Equals:
            return v == c.value;
        case Test::NotEquals:
            return v != c.value;
        case Test::Greater:
            return v > c.value;
        case Test::Less:
            return v < c.value;
    }
    return false;
}

const AnimatorController::Transition* Animator::due() const {
    const auto& state = playing_->states[static_cast<std::size_t>(state_)];
    const double length = state.clip ? state.clip->length : 0;
    for (const auto& t : playing_->transitions) {
        // A transition from any state is skipped if it leads to the current state, or it would
        // restart that state every frame while its conditions held.
        if (t.from == AnimatorController::kAnyState ? t.to == state_ : t.from != state_) continue;
        // stateTime_ is not wrapped at the clip's end, so an exit time of 1.5 on a 2 second clip
        // waits for 3 seconds. A state without a clip, or with one of length 0, ignores the exit
        // time.
        if (t.exitTime && length > 0 && stateTime_ < *t.exitTime * length) continue;
        bool all = true;
        // With no conditions this stays true, and the exit time alone decides.
        for (const auto& c : t.conditions) all = all && holds(c);
        if (all) return &t;
    }
    return nullptr;
}

void Animator::enter(int state, double blendDuration) {
    state_ = state;
    stateTime_ = 0;
    blendDuration_ = blendDuration;
    binding_.bind(playing_->states[static_cast<std::size_t>(state)].clip, object());
    // The hold must come before the new state's first pose(), while the objects still stand as the
    // old state left them.
    if (blendDuration > 0) binding_.holdPresentPose();
}

void Animator::pose() {
    const auto& state = playing_->states[static_cast<std::size_t>(state_)];
    if (!state.clip) return;
    float weight = 1.f;
    if (stateTime_ < blendDuration_) {
        const auto f = static_cast<float>(stateTime_ / blendDuration_);
        // Smoothstep, slow at both ends: a quarter of the way through the blend the weight is
        // 0.0625 * 2.5, about 0.16, and halfway it is 0.5.
        weight = f * f * (3.f - 2.f * f);
    }
    binding_.apply(state.clip->timeAt(stateTime_), weight);
}

void Animator::advance(double scaledDelta) {
    if (!controller) return;
    if (playing_ != controller.get()) {
        // A new controller starts over from its first state, whose pose its transitions leave.
        playing_ = controller.get();
        // The frame's delta is not added here, so the first state is shown at time 0 however long
        // the frame was.
        enter(0, 0);
        pose();
    } else {
        const auto& state = playing_->states[static_cast<std::size_t>(state_)];
        stateTime_ += scaledDelta * speed_ * state.speed;
        if (!binding_.boundTo(state.clip.get())) binding_.bind(state.clip, object());
    }
    // One transition a frame at most, so that states that hand on to each other cannot spin.
    if (const auto* t = due()) {
        // The state it leaves reaches this frame's pose first: a key at a clip's very end is
        // written, and the next state eases in from there.
        pose();
        // Only the taken transition uses up its triggers; one tested by a transition that was not
        // due stays set. store() is called directly, so the reset leaves no trace.
        for (const auto& c : t->conditions)
            if (c.type == AnimatorController::ParameterType::Trigger) store(c.parameter, 0);
        enter(t->to, t->duration);
    }
    // After a transition this is the new state at time 0: weight 0 if it blends in, its full first
    // pose if not.
    pose();
}

}  // namespace runtime
