#pragma once
#include "ar/StampSpawner.h"

namespace tarvena {

// The second stamp spawner: longer middle phase, templates from [random1, random2).
class SpawnSellos2 : public StampSpawner {
public:
    int random1 = 0;
    int random2 = 0;

    template <class V>
    void describe(V& v) {
        StampSpawner::describe(v);
        v.field("random1", random1);
        v.field("random2", random2);
    }

protected:
    const Phase* phaseAt(double t) const override;

private:
    mutable Phase current_{};
};

}  // namespace tarvena
