#pragma once
#include "ar/AparicionCatedral.h"
#include "ar/ControlTornado.h"

namespace tarvena {

// Rides on the downloaded cathedral content: when it is cloned, hands the cathedral's
// controller and the tornado to the scene's behaviours on "ScriptManager".
class CatedralPlantilla : public runtime::Behaviour {
public:
    runtime::Ref<runtime::SceneObject> scriptManager;
    runtime::Ref<ControlTornado> tornadoScript;
    runtime::Ref<runtime::ParticleSystem> _tornado;
    runtime::Ref<AparicionCatedral> catedralScript;
    runtime::Ref<runtime::Animator> _anim;

    void Awake() override;

    template <class V>
    void describe(V& v) {
        v.field("scriptManager", scriptManager);
        v.field("tornadoScript", tornadoScript);
        v.field("_tornado", _tornado);
        v.field("catedralScript", catedralScript);
        v.field("_anim", _anim);
    }
};

}  // namespace tarvena
