#include "platform/core/SplinePath.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/core/SceneObject.h"

namespace runtime {

namespace {

// Samples per segment for the length table: the chords then lie within a hair of the curve.
constexpr std::size_t kSamples = 32;

// Knot spacing of the centripetal form: the square root of the distance between points. Equal
// points would give a zero step; a tiny one keeps the weights finite.
double knotStep(const glm::vec3& a, const glm::vec3& b) {
    return std::max(std::sqrt(static_cast<double>(glm::length(b - a))), 1e-6);
}

glm::dvec3 mix(const glm::dvec3& a, const glm::dvec3& b, double ta, double tb, double t) {
    return (a * (tb - t) + b * (t - ta)) / (tb - ta);
}

}  // namespace

std::size_t SplinePath::segmentCount() const {
    const std::size_t n = points.size();
    if (n < 2) return 0;
    return closed ? n : n - 1;
}

// Segment i runs from point i to point i + 1 (the first again after the last when closed). An
// open path's ends borrow a mirrored neighbour, so the curve leaves them heading at the next point.
glm::vec3 SplinePath::evaluate(std::size_t i, double t) const {
    const std::size_t n = points.size();
    auto at = [&](std::ptrdiff_t k) -> glm::dvec3 {
        if (closed) return points[static_cast<std::size_t>((k % static_cast<std::ptrdiff_t>(n) + n) % n)];
        if (k < 0) return 2.0 * glm::dvec3(points[0]) - glm::dvec3(points[1]);
        if (k >= static_cast<std::ptrdiff_t>(n))
            return 2.0 * glm::dvec3(points[n - 1]) - glm::dvec3(points[n - 2]);
        return points[static_cast<std::size_t>(k)];
    };
    const auto k = static_cast<std::ptrdiff_t>(i);
    const glm::dvec3 p0 = at(k - 1), p1 = at(k), p2 = at(k + 1), p3 = at(k + 2);
    const double t0 = 0;
    const double t1 = t0 + knotStep(p0, p1);
    const double t2 = t1 + knotStep(p1, p2);
    const double t3 = t2 + knotStep(p2, p3);
    const double u = t1 + (t2 - t1) * t;
    // Barry and Goldman's pyramid of linear blends.
    const glm::dvec3 a1 = mix(p0, p1, t0, t1, u), a2 = mix(p1, p2, t1, t2, u), a3 = mix(p2, p3, t2, t3, u);
    const glm::dvec3 b1 = mix(a1, a2, t0, t2, u), b2 = mix(a2, a3, t1, t3, u);
    return mix(b1, b2, t1, t2, u);
}

void SplinePath::measure() const {
    if (!lengths_.empty() && measuredPoints_ == points && measuredClosed_ == closed) return;
    measuredPoints_ = points;
    measuredClosed_ = closed;
    lengths_.assign(1, 0.0);
    const std::size_t segments = segmentCount();
    lengths_.reserve(segments * kSamples + 1);
    for (std::size_t s = 0; s < segments; ++s) {
        glm::vec3 previous = evaluate(s, 0.0);
        for (std::size_t j = 1; j <= kSamples; ++j) {
            const glm::vec3 p = evaluate(s, static_cast<double>(j) / kSamples);
            lengths_.push_back(lengths_.back() + glm::length(glm::dvec3(p) - glm::dvec3(previous)));
            previous = p;
        }
    }
}

double SplinePath::length() const {
    measure();
    return lengths_.back();
}

glm::vec3 SplinePath::localPointAt(double fraction) const {
    measure();
    if (points.empty()) return glm::vec3(0.f);
    const double total = lengths_.back();
    if (lengths_.size() < 2 || !(total > 0)) return points.front();
    const double wanted = fraction * total;
    // The first sample at or past the wanted length, then the place between it and the one before.
    auto it = std::lower_bound(lengths_.begin() + 1, lengths_.end(), wanted);
    if (it == lengths_.end()) --it;
    const auto index = static_cast<std::size_t>(it - lengths_.begin());
    const double before = lengths_[index - 1], after = lengths_[index];
    const double within = after > before ? std::clamp((wanted - before) / (after - before), 0.0, 1.0) : 0.0;
    const std::size_t segment = (index - 1) / kSamples;
    const double t = (static_cast<double>((index - 1) % kSamples) + within) / kSamples;
    return evaluate(segment, t);
}

glm::vec3 SplinePath::pointAtFraction(double fraction, EndOfPath end) const {
    double f = std::isfinite(fraction) ? fraction : 0.0;
    if (end == EndOfPath::Loop) {
        if (f < 0) f += std::ceil(-f);
        f = std::fmod(f, 1.0);
        if (f >= 1.0) f = 0.0;  // a hair below a whole number rounds up to it
    } else {
        f = std::clamp(f, 0.0, 1.0);
    }
    return object().transform().transformPoint(localPointAt(f));
}

glm::vec3 SplinePath::pointAtDistance(double distance, EndOfPath end) const {
    const double total = length();
    return pointAtFraction(total > 0 ? distance / total : 0.0, end);
}

}  // namespace runtime
