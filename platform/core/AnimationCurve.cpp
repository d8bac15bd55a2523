/*
 * Samples a curve by finding the two keys around a time and blending their values as the
 * interpolation asks.
 */
#include "platform/core/AnimationCurve.h"

#include <algorithm>
#include <glm/common.hpp>

namespace runtime {

glm::vec4 AnimationCurve::sample(double time) const {
    if (keys.empty()) return glm::vec4(0.f);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The returns above leave a time between the first and last keys, so `next` has a key before
    // it and is not end().
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](double t, const AnimationKey& k) { return t < k.time; });
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    if (interpolation == Interpolation::Step) return a.value;
    auto f = static_cast<float>((time - a.time) / (b.time - a.time));
    // Flat at both ends: 0.25 becomes 0.15625, while 0.5 stays 0.5.
    if (interpolation == Interpolation::Smooth) f = f * f * (3.f - 2.f * f);
    return glm::mix(a.value, b.value, f);
}

}  // namespace runtime
