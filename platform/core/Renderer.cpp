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

void Camera::awoken() { world().addCamera(*this); }

void Canvas::setEnabled(bool e) {
    if (e == enabled()) return;
    Component::setEnabled(e);
    traceSwitch(*this, "canvas", e);
}

}  // namespace runtime
