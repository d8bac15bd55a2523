#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/TimeCounter.h"

namespace tarvena {

// What the two stamp spawners share: while `accion` holds, one stamp a frame in each phase
// window until the phase's cap, each destroyed 6 s after it was thrown.
class StampSpawner : public runtime::Behaviour {
public:
    std::vector<runtime::Ref<runtime::SceneObject>> sellos;
    runtime::TimeCounter contador;
    int numeroSellos = 0;

    void Update() override;

    template <class V>
    void describe(V& v) {
        v.field("sellos", sellos);
        v.field("numeroSellos", numeroSellos);
    }

protected:
    struct Phase {
        double from, to;  // window of contador, both bounds excluded
        int cap;          // spawns while numeroSellos is below
        int first, end;   // template index range [first, end)
    };
    // The phase whose window holds `t`, or null.
    virtual const Phase* phaseAt(double t) const = 0;

private:
    void spawn(const Phase& phase);
};

}  // namespace tarvena
