#pragma once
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

    void play(bool withChildren = true);
    void pause(bool withChildren = true);
    void stop(bool withChildren = true);
    State state() const { return state_; }
    bool isEmitting() const { return state_ == State::Playing; }
    // Particles still in the air (emitting, or stopped less than a lifetime ago).
    bool isAlive() const;

    template <class V>
    void describe(V& v) {
        v.field("lifetime", lifetime);
        v.field("playOnAwake", playOnAwake);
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
