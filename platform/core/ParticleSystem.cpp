/*
 * Moves one emitter, or those in a whole subtree, between stopped, playing and paused. Play, pause
 * and stop go through apply to set, which drops requests that change nothing and traces the rest.
 */
#include "platform/core/ParticleSystem.h"

#include "platform/core/World.h"

namespace runtime {

void ParticleSystem::set(State s) {
    if (s == state_) return;
    // A system that is not emitting has nothing to pause.
    if (s == State::Paused && state_ == State::Stopped) return;
    // Reached only from playing or paused, so repeated stops do not extend the lifetime.
    if (s == State::Stopped) stoppedAt_ = world().time().realtimeSinceStartup();
    state_ = s;
    // Indexed by State, so the words must keep the enum's order.
    const char* words[] = {"stop", "play", "pause"};
    world().trace().emit("particles", object().name(),
                         {bare("action", std::string(words[static_cast<int>(s)]))});
}

void ParticleSystem::apply(State s, bool withChildren) {
    if (!withChildren) return set(s);
    applyBelow(object(), s);
}

void ParticleSystem::applyBelow(SceneObject& o, State s) {
    // isAlive here is asked through the component's base type; ParticleSystem's own would skip
    // emitters stopped long ago.
    for (auto& c : o.components())
        if (auto* p = dynamic_cast<ParticleSystem*>(c.get()); p && c->isAlive()) p->set(s);
    for (auto* child : o.transform().children()) applyBelow(child->object(), s);
}

void ParticleSystem::play(bool withChildren) {
    apply(State::Playing, withChildren);
}
void ParticleSystem::pause(bool withChildren) {
    apply(State::Paused, withChildren);
}
void ParticleSystem::stop(bool withChildren) {
    apply(State::Stopped, withChildren);
}

bool ParticleSystem::isAlive() const {
    return state_ != State::Stopped || world().time().realtimeSinceStartup() - stoppedAt_ < lifetime;
}

}  // namespace runtime
