#include "platform/render/ViewCulling.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

namespace runtime::render {

bool mayShow(const Mesh& mesh, const glm::mat4& model, const glm::mat4& viewProjection) {
    if (mesh.vertices.empty()) return false;
    // Two of its axes scaled to nothing leave no triangle any area; one leaves a flat face that shows.
    int collapsed = 0;
    for (int axis = 0; axis < 3; ++axis)
        if (glm::dot(glm::vec3(model[axis]), glm::vec3(model[axis])) == 0.f) ++collapsed;
    if (collapsed >= 2) return false;

    glm::vec3 lowest = mesh.vertices.front(), highest = lowest;
    for (const glm::vec3& v : mesh.vertices) {
        lowest = glm::min(lowest, v);
        highest = glm::max(highest, v);
    }
    // Outside when every corner of the box lies beyond the same one of the six planes.
    int beyond[6] = {0, 0, 0, 0, 0, 0};
    const glm::mat4 toClip = viewProjection * model;
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec4 c =
            toClip * glm::vec4((corner & 1) ? highest.x : lowest.x, (corner & 2) ? highest.y : lowest.y,
                               (corner & 4) ? highest.z : lowest.z, 1.f);
        beyond[0] += c.x < -c.w;
        beyond[1] += c.x > c.w;
        beyond[2] += c.y < -c.w;
        beyond[3] += c.y > c.w;
        beyond[4] += c.z < -c.w;
        beyond[5] += c.z > c.w;
    }
    return std::none_of(std::begin(beyond), std::end(beyond), [](int n) { return n == 8; });
}

}  // namespace runtime::render
