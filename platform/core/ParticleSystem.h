#pragma once
#include <glm/vec4.hpp>

#include "platform/core/Component.h"

namespace runtime {

// A particle emitter. Stop means stop emitting: particles in the air live out their lifetime.
// Pausing a stopped system leaves it stopped. Play, pause and stop also reach the particle systems of child
// objects unless told otherwise.
class ParticleSystem final : public Component {
public:
    enum class State { Stopped, Playing, Paused };
    float lifetime = 2.f;  // seconds a particle lives after emission stops
    bool playOnAwake = false;
    // How the particles look, in the object's units: a particle this wide when born, in this
    // colour (its alpha fading to nothing over its life), climbing this far up the object's y axis
    // in a lifetime while its swirl widens to this radius.
    float startSize = 0.01f;
    glm::vec4 startColor{1.f, 1.f, 1.f, 0.8f};
    float rise = 0.2f;
    float radius = 0.05f;

    void play(bool withChildren = true);
    void pause(bool withChildren = true);
    void stop(bool withChildren = true);
    State state() const { return state_; }
    bool isEmitting() const { return state_ == State::Playing; }
    // Particles still in the air (emitting, or stopped less than a lifetime ago).
    bool isAlive() const;
    // When it last stopped emitting, on the clock since start-up (long ago when it never did).
    double stoppedAt() const { return stoppedAt_; }

    template <class V>
    void describe(V& v) {
        v.field("lifetime", lifetime);
        v.field("playOnAwake", playOnAwake);
        v.field("startSize", startSize);
        v.field("startColor", startColor);
        v.field("rise", rise);
        v.field("radius", radius);
    }

private:
    State state_ = State::Stopped;
    double stoppedAt_ = -1e9;
    void apply(State s, bool withChildren);
    // Walks the subtree in place, so a stop asked for every frame allocates nothing.
    static void applyBelow(SceneObject& o, State s);
    void set(State s);
};

}  // namespace runtime
