/*
 * Checks that a gyroscope reads zero while disabled yet keeps the reading it is given meanwhile,
 * and that readings which are not finite leave the last good one in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Gyroscope.h"

using runtime::Gyroscope;

TEST(Gyroscope, ReadsZeroUntilEnabledAndDropsReadingsThatAreNoNumbers) {
    Gyroscope g;
    g.setRotationRate({0.1f, 0.2f, 0.3f});
    EXPECT_EQ(g.rotationRateUnbiased(), glm::vec3(0.f)) << "disabled";
    g.enable();
    EXPECT_EQ(g.rotationRateUnbiased(), glm::vec3(0.1f, 0.2f, 0.3f))
        << "the last reading, taken while disabled";
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Each vector has one bad component, in a different place each time: one is enough to drop the
    // whole reading.
    for (glm::vec3 bad : {glm::vec3(nan, 0, 0), glm::vec3(0, -inf, 0), glm::vec3(0, 0, inf)}) {
        g.setRotationRate(bad);
        EXPECT_EQ(g.rotationRateUnbiased(), glm::vec3(0.1f, 0.2f, 0.3f));
    }
    g.setRotationRate({0, 0, -0.5f});
    EXPECT_EQ(g.rotationRateUnbiased(), glm::vec3(0, 0, -0.5f));
    g.disable();
    EXPECT_EQ(g.rotationRateUnbiased(), glm::vec3(0.f));
}
