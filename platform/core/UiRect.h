#pragma once
#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/core/Sprite.h"

namespace runtime {

// Where a UI object lies within its parent's rectangle, in canvas units with the origin at the top
// left and y growing down. The anchors mark two points of the parent (0 to 1 each way); the
// object's rectangle spans them grown by `size`, and its pivot lies at the point `pivot` of the
// span, moved by `position`. Equal anchors give a box of `size` pinned to one point of the parent;
// the default fills the parent. The object's transform then moves it (canvas units) and scales it
// about its pivot, with everything beneath it.
class UiRect final : public Component {
public:
    glm::vec2 anchorMin{0.f, 0.f};
    glm::vec2 anchorMax{1.f, 1.f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 position{0.f, 0.f};
    glm::vec2 size{0.f, 0.f};

    // This rectangle within the parent's.
    Rect place(const Rect& parent) const;

    template <class V>
    void describe(V& v) {
        v.field("anchorMin", anchorMin);
        v.field("anchorMax", anchorMax);
        v.field("pivot", pivot);
        v.field("position", position);
        v.field("size", size);
    }
};

}  // namespace runtime
