#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>

#include "platform/core/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/Resources.h"

namespace runtime {

// Draws its object's mesh with its material, placed by the object's world transform, while
// enabled and active (a renderer with no mesh draws nothing but still counts as shown).
class Renderer final : public Component {
public:
    std::shared_ptr<const Material> material;
    std::shared_ptr<const Mesh> mesh;
    // This renderer's own colour over its material's (an animation fades or tints one object
    // without touching the material others share).
    glm::vec4 tint{1.f};
    void setEnabled(bool e) override;
    // Traced when it changes ("renderer X material=name").
    void setMaterial(std::shared_ptr<const Material> m);

    template <class V>
    void describe(V& v) {
        v.field("material", material);
        v.field("mesh", mesh);
    }
};

// A UI root: everything beneath it is drawn while it is enabled. Its rectangle is the whole screen, measured
// in units of a reference screen: one unit is as many pixels as lets the reference screen fit the real one,
// so a layout keeps its proportions on any size. Canvases are drawn by their sort order, then in hierarchy
// order, later ones on top.
class Canvas final : public Component {
public:
    glm::vec2 referenceSize{720.f, 1280.f};
    int sortOrder = 0;
    void setEnabled(bool e) override;
    template <class V>
    void describe(V& v) {
        v.field("referenceSize", referenceSize);
        v.field("sortOrder", sortOrder);
    }
};

}  // namespace runtime
