/*
 * Looks the time up in a fixed phase table whose caps limit the running total, not each phase's
 * share.
 */
#include "ar/SpawnerSellos.h"

#include <limits>

namespace tarvena {

const StampSpawner::Phase* SpawnerSellos::phaseAt(double t) const {
    static constexpr double kLow = -std::numeric_limits<double>::infinity();
    static constexpr Phase kPhases[] = {{kLow, 1, 10, 0, 3}, {1, 2, 20, 0, 4}, {2, 3, 30, 0, 4}};
    for (const Phase& p : kPhases)
        if (t > p.from && t < p.to) return &p;
    return nullptr;
}

}  // namespace tarvena
