#include "platform/render/ScreenView.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace runtime::render {

ScreenView::Segment ScreenView::through(float x, float y) const {
    // The pixel's centre in GL's device coordinates, whose y points up where the picture's rows go down.
    const float ndcX = 2.f * (x + 0.5f) / static_cast<float>(width) - 1.f;
    const float ndcY = 1.f - 2.f * (y + 0.5f) / static_cast<float>(height);
    const glm::mat4 back = glm::inverse(projection * view);
    auto at = [&](float depth) {
        const glm::vec4 p = back * glm::vec4(ndcX, ndcY, depth, 1.f);
        return glm::vec3(p) / p.w;
    };
    return {at(-1.f), at(1.f)};
}

}  // namespace runtime::render
