#include "platform/core/Renderer.h"

#include "platform/core/World.h"

namespace runtime {

namespace {
void traceSwitch(Component& c, const char* kind, bool e) {
    c.world().trace().emit(kind, c.object().name(), e ? "true" : "false");
}
}  // namespace

void Renderer::setEnabled(bool e) {
    if (e == enabled()) return;
    Component::setEnabled(e);
    traceSwitch(*this, "renderer", e);
}

void Renderer::setMaterial(std::shared_ptr<const Material> m) {
    if (m == material) return;
    material = std::move(m);
    world().trace().emit("renderer", object().name(), "material=" + (material ? material->name : std::string("(none)")));
}

void Canvas::setEnabled(bool e) {
    if (e == enabled()) return;
    Component::setEnabled(e);
    traceSwitch(*this, "canvas", e);
}

}  // namespace runtime
