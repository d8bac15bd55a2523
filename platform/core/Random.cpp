/*
 * Turns raw engine output into integers, floats and directions. Calls share one engine, so adding
 * or reordering them changes what later calls return for a seed.
 */
#include "platform/core/Random.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace runtime {

// Own mappings instead of std distributions, whose sequences differ between standard libraries.
double Random::unit() {
    return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0);
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    // Taken in 64 bits, as max - min can exceed an int. For -2 and 3 the span is 5, giving -2 to
    // 2.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(engine_() % span));
}

float Random::range(float min, float max) {
    double u = static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740991.0);  // [0, 1]
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

glm::vec3 Random::onUnitSphere() {
    // A uniform height with a uniform angle spreads points evenly over the sphere's area.
    double z = 2.0 * unit() - 1.0;
    double a = 2.0 * M_PI * unit();
    double r = std::sqrt(1.0 - z * z);
    return glm::vec3(static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)),
                     static_cast<float>(z));
}

}  // namespace runtime
