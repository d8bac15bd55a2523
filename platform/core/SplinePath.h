#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Component.h"

namespace runtime {

// What a path does with a distance beyond either of its ends.
enum class EndOfPath {
    Loop,  // starts again from the other end
    Stop,  // stays at the end
};

// A smooth path through control points (in the object's own space), measured by its length:
// a centripetal Catmull-Rom curve, which passes through every point without overshooting
// where the points are unevenly spaced. Open unless `closed`, which joins the last point
// back to the first.
class SplinePath final : public Component {
public:
    std::vector<glm::vec3> points;
    bool closed = false;

    // The whole length in the object's own units.
    double length() const;
    // The world position `distance` along the path from its first point. With Loop, the
    // fraction distance / length is wrapped into [0, 1) both ways: a negative fraction is
    // first raised by the smallest whole number that makes it non-negative.
    glm::vec3 pointAtDistance(double distance, EndOfPath end = EndOfPath::Loop) const;
    // The same by fraction of the whole length.
    glm::vec3 pointAtFraction(double fraction, EndOfPath end = EndOfPath::Loop) const;

    template <class V>
    void describe(V& v) {
        v.field("points", points);
        v.field("closed", closed);
    }

private:
    // Cumulative length at each of the evenly spaced parameters of every segment, for the
    // points and closure it was measured with (measured again when either changes).
    mutable std::vector<double> lengths_;
    mutable std::vector<glm::vec3> measuredPoints_;
    mutable bool measuredClosed_ = false;

    void measure() const;
    std::size_t segmentCount() const;
    glm::vec3 evaluate(std::size_t segment, double t) const;
    glm::vec3 localPointAt(double fraction) const;
};

}  // namespace runtime
