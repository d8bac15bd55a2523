/*
 * Measures paths by distance and by fraction: straight, curved, closed, degenerate and changed
 * after use. The path() helper makes a new object at the origin for each path, so local and world
 * positions agree until a test moves the object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "platform/core/SplinePath.h"
#include "platform/core/World.h"

using namespace runtime;

namespace {

class Path : public ::testing::Test {
protected:
    World world;
    // The world owns the returned path, which stays valid for the length of the test.
    SplinePath* path(std::vector<glm::vec3> points, bool closed = false) {
        auto* p = world.createObject("Recorrido")->addComponent<SplinePath>();
        p->points = std::move(points);
        p->closed = closed;
        return p;
    }
};

float gap(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(a - b);
}

TEST_F(Path, AStraightPathIsMeasuredExactlyAndEvenlySpacedPointsKeepTheirPlaces) {
    SplinePath* p = path({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {0, 0, 30}});
    EXPECT_NEAR(p->length(), 30, 1e-4);
    for (double d : {0.0, 5.0, 10.0, 17.5, 29.9})
        EXPECT_LT(gap(p->pointAtDistance(d), {0, 0, static_cast<float>(d)}), 1e-3f) << d;
}

TEST_F(Path, ADistanceIsTakenAsAFractionWrappedIntoZeroToOneBothWays) {
    SplinePath* p = path({{0, 0, 0}, {0, 0, 40}});
    struct Case {
        double distance;
        float z;
    };
    // On a path of length 40, -10 is the fraction -0.25, which wraps to 0.75 and gives z = 30; 50
    // is 1.25 and gives 10. Exactly 40 wraps to 0, the start and not the end.
    for (Case c : {Case{-10, 30}, Case{-40, 0}, Case{-50, 30}, Case{-90, 30}, Case{50, 10}, Case{40, 0},
                   Case{120, 0}, Case{-1e-3, 40 - 1e-3f}, Case{0, 0}})
        EXPECT_LT(gap(p->pointAtDistance(c.distance), {0, 0, c.z}), 2e-3f) << c.distance;
    // With Stop, a distance outside the path is held at the nearer end instead.
    EXPECT_LT(gap(p->pointAtDistance(-10, EndOfPath::Stop), {0, 0, 0}), 1e-4f);
    EXPECT_LT(gap(p->pointAtDistance(50, EndOfPath::Stop), {0, 0, 40}), 1e-4f);
}

TEST_F(Path, ACurvePassesThroughItsPointsAndItsLengthExceedsTheChords) {
    const std::vector<glm::vec3> points{{0, 0, 0}, {10, 0, 10}, {0, 0, 20}, {10, 0, 35}};
    SplinePath* p = path(points);
    double chords = 0;
    for (std::size_t i = 1; i < points.size(); ++i) chords += glm::length(points[i] - points[i - 1]);
    EXPECT_GT(p->length(), chords);
    // The chords add up to about 46.3, so the curve must stay under about 55.6; wide loops between
    // the points would exceed that.
    EXPECT_LT(p->length(), chords * 1.2);
    // Each control point lies somewhere along the curve.
    for (const glm::vec3& point : points) {
        float nearest = 1e9f;
        // Stop is needed for the last sample: a fraction of 1 would otherwise wrap to the start,
        // away from the last control point.
        for (int i = 0; i <= 2000; ++i)
            nearest = std::min(nearest, gap(p->pointAtFraction(i / 2000.0, EndOfPath::Stop), point));
        EXPECT_LT(nearest, 0.05f);
    }
    // Arc length: equal steps of distance are equal steps along the curve.
    const float step = static_cast<float>(p->length() / 100);
    // The gap is a straight line across a short piece of curve and so slightly shorter than the
    // step, which the two percent allows for.
    for (int i = 0; i < 99; ++i)
        EXPECT_NEAR(gap(p->pointAtDistance(i * step), p->pointAtDistance((i + 1) * step)), step, step * 0.02f)
            << i;
}

TEST_F(Path, AClosedPathComesBackToItsStartAndAMovedObjectCarriesIt) {
    SplinePath* p = path({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true);
    // A fraction just below 1 is used because 1 itself wraps to 0 and would compare the start with
    // itself.
    EXPECT_LT(gap(p->pointAtFraction(0), p->pointAtFraction(0.999999)), 1e-3f);
    p->object().transform().setPosition({5, 1, 0});
    EXPECT_LT(gap(p->pointAtDistance(0), {5, 1, 0}), 1e-4f);
}

TEST_F(Path, AFewOrRepeatedPointsGiveAnAnswerAndNothingWorse) {
    EXPECT_EQ(path({})->pointAtDistance(3), glm::vec3(0.f));
    EXPECT_EQ(path({{1, 2, 3}})->pointAtDistance(3), glm::vec3(1, 2, 3));
    SplinePath* same = path({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}});
    EXPECT_EQ(same->length(), 0);
    // With a length of zero no distance can be turned into a fraction by division, so the shared
    // point is the answer.
    EXPECT_EQ(same->pointAtDistance(-7), glm::vec3(1, 2, 3));
    SplinePath* p = path({{0, 0, 0}, {0, 0, 0}, {0, 0, 10}});
    const glm::vec3 q = p->pointAtDistance(std::nan(""));
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
    EXPECT_NEAR(p->length(), 10, 1e-3);
}

TEST_F(Path, ChangedPointsAreMeasuredAgain) {
    SplinePath* p = path({{0, 0, 0}, {0, 0, 10}});
    EXPECT_NEAR(p->length(), 10, 1e-4);
    // The list is changed directly after a first measurement, with no call to announce it, so a
    // length remembered from before must not be returned.
    p->points.push_back({0, 0, 30});
    EXPECT_NEAR(p->length(), 30, 1e-3);
}

}  // namespace
