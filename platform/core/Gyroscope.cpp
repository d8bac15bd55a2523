/*
 * Stores the rotation rate; one NaN or infinite axis drops the whole reading and keeps the
 * previous rate.
 */
#include "platform/core/Gyroscope.h"

#include <cmath>

namespace runtime {

void Gyroscope::setRotationRate(const glm::vec3& rate) {
    if (!std::isfinite(rate.x) || !std::isfinite(rate.y) || !std::isfinite(rate.z)) return;
    rate_ = rate;
}

}  // namespace runtime
