/*
 * Declares a one-time carrier of references: the underscored fields come with the content, and
 * Awake copies them out.
 */
#pragma once
#include "ar/AnimacionLuna.h"

namespace tarvena {

// Rides on the downloaded moon content: when it is cloned, hands its controllers, video player
// and anchors to the scene's AnimacionLuna.
class LunaPlantilla : public runtime::Behaviour {
public:
    // Awake assigns this and lunaScript by lookup, so values set earlier are replaced.
    runtime::Ref<runtime::SceneObject> scriptManager;
    runtime::Ref<AnimacionLuna> lunaScript;
    // Each underscored field goes to the AnimacionLuna field of the same name without the
    // underscore; a new one needs a line in Awake as well as in describe.
    runtime::Ref<runtime::Animator> _animSuperficieLunar;
    runtime::Ref<runtime::Animator> _animApoloXI;
    runtime::Ref<runtime::Animator> _animCardiograma;
    runtime::Ref<runtime::Animator> _animCorazon;
    runtime::Ref<runtime::Animator> _planoPantalla;
    runtime::Ref<runtime::VideoPlayer> _pantalla;
    runtime::Ref<runtime::Transform> _sitioAstronauta;
    runtime::Ref<runtime::Transform> _sitioDedo;

    void Awake() override;

    template <class V>
    void describe(V& v) {
        v.field("scriptManager", scriptManager);
        v.field("lunaScript", lunaScript);
        v.field("_animSuperficieLunar", _animSuperficieLunar);
        v.field("_animApoloXI", _animApoloXI);
        v.field("_animCardiograma", _animCardiograma);
        v.field("_animCorazon", _animCorazon);
        v.field("_planoPantalla", _planoPantalla);
        v.field("_pantalla", _pantalla);
        v.field("_sitioAstronauta", _sitioAstronauta);
        v.field("_sitioDedo", _sitioDedo);
    }
};

}  // namespace tarvena
