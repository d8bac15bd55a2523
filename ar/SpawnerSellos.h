#pragma once
#include "ar/StampSpawner.h"

namespace tarvena {

// The first stamp spawner: three one-second phases over the first four templates.
class SpawnerSellos : public StampSpawner {
public:
    template <class V>
    void describe(V& v) {
        StampSpawner::describe(v);
    }

protected:
    const Phase* phaseAt(double t) const override;
};

}  // namespace tarvena
