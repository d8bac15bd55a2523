#pragma once
#include <memory>

#include "platform/core/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/Resources.h"

namespace runtime {

// Draws its object (there is no picture here: being enabled is what a viewer would see).
class Renderer final : public Component {
public:
    std::shared_ptr<const Material> material;
    void setEnabled(bool e) override;
    // Traced when it changes ("renderer X material=name").
    void setMaterial(std::shared_ptr<const Material> m);

    template <class V>
    void describe(V& v) {
        v.field("material", material);
    }
};

// A UI root: everything beneath it is drawn while it is enabled.
class Canvas final : public Component {
public:
    void setEnabled(bool e) override;
    template <class V>
    void describe(V&) {}
};

}  // namespace runtime
