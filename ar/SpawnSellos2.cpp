/*
 * Picks the spawn phase from three time windows, combining each with this instance's own template
 * range.
 */
#include "ar/SpawnSellos2.h"

#include <limits>

namespace tarvena {

const StampSpawner::Phase* SpawnSellos2::phaseAt(double t) const {
    static constexpr double kLow = -std::numeric_limits<double>::infinity();
    struct Window {
        double from, to;
        int cap;
    };
    static constexpr Window kWindows[] = {{kLow, 1, 10}, {1, 3, 20}, {3, 4, 30}};
    for (const Window& w : kWindows)
        if (t > w.from && t < w.to) {
            // The result points into current_, so the next successful call overwrites it.
            current_ = {w.from, w.to, w.cap, random1, random2};
            return &current_;
        }
    return nullptr;
}

}  // namespace tarvena
