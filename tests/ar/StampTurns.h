#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

#include "ar/RotacionSellos.h"
#include "platform/core/World.h"

namespace tarvena::testing {

// The largest turn, in degrees, of a caught stamp about the vertical axis through the origin
// over `seconds` of frames: circling stamps turn by tens of degrees in a second.
inline double largestTurnAboutTheTornado(runtime::World& world, double seconds,
                                         double frameLength = 1.0 / 60.0) {
    struct Seen {
        runtime::Ref<runtime::SceneObject> stamp;
        double angle;
    };
    auto angleOf = [](const runtime::SceneObject& o) {
        const glm::vec3 p = o.transform().position();
        return std::atan2(p.x, p.z) * 180.0 / M_PI;
    };
    std::vector<Seen> seen;
    std::vector<runtime::SceneObject*> stack(world.roots().begin(), world.roots().end());
    while (!stack.empty()) {
        runtime::SceneObject* o = stack.back();
        stack.pop_back();
        if (auto* r = o->getComponent<RotacionSellos>(); r && !r->recienAtrapado)
            seen.push_back({o, angleOf(*o)});
        for (auto* c : o->transform().children()) stack.push_back(&c->object());
    }
    for (double t = 0; t < seconds; t += frameLength) world.frame(frameLength);
    double largest = 0;
    for (const Seen& s : seen) {
        const runtime::SceneObject* o = s.stamp.get();
        if (!o) continue;
        // Turns of 1 s are well under a full circle; the difference is folded into [-180, 180].
        double turn = std::remainder(angleOf(*o) - s.angle, 360.0);
        largest = std::max(largest, std::abs(turn));
    }
    return largest;
}

}  // namespace tarvena::testing
