/*
 * Keeps an animation controller's parameters as named integers, together with a speed, and traces
 * their changes. Booleans and integers share one list and one setter, which compares with the
 * stored value first so that repeated writes stay silent.
 */
#include "platform/core/Animator.h"

#include <fmt/format.h>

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

// The flag chooses only how the value is traced, not how it is stored. After setBool("x", true),
// setInteger("x", 1) finds the same 1 and traces nothing.
void Animator::set(const std::string& name, int value, bool isBool) {
    Param* p = find(name);
    if (p && p->value == value) return;
    if (p)
        p->value = value;
    else
        params_.push_back({name, value});
    // A parameter first written with its default value is no visible change.
    if (!p && value == 0) return;
    world().trace().emit("anim", object().name(),
                         {isBool ? named(name, value != 0) : named(name, std::int64_t{value})});
}

void Animator::setBool(const std::string& name, bool value) {
    set(name, value ? 1 : 0, true);
}
bool Animator::getBool(const std::string& name) const {
    auto* p = find(name);
    return p && p->value != 0;
}
void Animator::setInteger(const std::string& name, int value) {
    set(name, value, false);
}
int Animator::getInteger(const std::string& name) const {
    auto* p = find(name);
    return p ? p->value : 0;
}
void Animator::setTrigger(const std::string& name) {
    // Nothing is stored, so there is no old value to compare with.
    world().trace().emit("anim", object().name(), {fired("trigger", name)});
}

void Animator::setSpeed(float s) {
    if (s == speed_) return;
    speed_ = s;
    world().trace().emit("anim", object().name(), {named("speed", static_cast<double>(s))});
}

void Animator::setEnabled(bool e) {
    // Compared before the base call, which changes the state being compared.
    if (e == enabled()) return;
    Component::setEnabled(e);
    world().trace().emit("anim", object().name(), {named("enabled", e)});
}

}  // namespace runtime
