/*
 * Looks the material up by name once, logs an error if there is none, and hands the result either
 * to secondMat or to the renderer.
 */
#include "ar/AssingTexture.h"

#include "platform/core/Renderer.h"
#include "platform/core/World.h"

namespace tarvena {

void AssingTexture::Start() {
    auto material = world().resources().material(mat);
    if (!material) world().log().error("No packaged material named " + runtime::Trace::quote(mat));
    if (_2mats) {
        secondMat = material;
        return;
    }
    if (auto* r = object().getComponent<runtime::Renderer>()) r->setMaterial(material);
}

}  // namespace tarvena
