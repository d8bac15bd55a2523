/*
 * Traces changes to renderers and canvases under their object's name. Setters return early when
 * the value is unchanged, so repeated calls add nothing to the trace.
 */
#include "platform/core/Renderer.h"

#include "platform/core/World.h"

namespace runtime {

namespace {
void traceSwitch(Component& c, const char* kind, bool e) {
    c.world().trace().emit(kind, c.object().name(), {bare("enabled", e)});
}
}  // namespace

void Renderer::setEnabled(bool e) {
    if (e == enabled()) return;
    Component::setEnabled(e);
    traceSwitch(*this, "renderer", e);
}

void Renderer::setMaterial(std::shared_ptr<const Material> m) {
    // Compares pointers, so a different material with the same name still counts as a change.
    if (m == material) return;
    material = std::move(m);
    world().trace().emit(
        "renderer", object().name(),
        {named("material", material ? TraceValue(material->name) : TraceValue(std::monostate{}))});
}

void Canvas::setEnabled(bool e) {
    if (e == enabled()) return;
    Component::setEnabled(e);
    traceSwitch(*this, "canvas", e);
}

}  // namespace runtime
