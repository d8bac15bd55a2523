#pragma once
#include <vector>

#include "calendar/TevrinValoresTiempo.h"
#include "platform/core/Behaviour.h"

namespace tarvena {

// Rides on the downloaded calendar content: when it is cloned, hands its screen, book, leaves
// and stamps, and the scene's stamp panel controller, to the TevrinValoresTiempo on
// "ImageTarget_ValoresTiempo". `animators` holds the twelve leaves in order, `sellos` the nine
// stamps; further elements are ignored, and what is missing the calendar names in its log.
class ValoresTiempoPlantilla : public runtime::Behaviour {
public:
    runtime::Ref<runtime::SceneObject> valoresTiempo;
    runtime::Ref<TevrinValoresTiempo> valoresScript;
    runtime::Ref<runtime::VideoPlayer> _pantalla;
    runtime::Ref<runtime::SceneObject> _libro;
    runtime::Ref<runtime::SceneObject> _objPantalla;
    runtime::Ref<runtime::LegacyAnimation> _animClonLibro;
    runtime::Ref<runtime::Animator> _panelSellos;
    std::vector<runtime::Ref<runtime::Animator>> animators;
    std::vector<runtime::Ref<runtime::SceneObject>> sellos;

    void Awake() override;

    template <class V>
    void describe(V& v) {
        v.field("valoresTiempo", valoresTiempo);
        v.field("valoresScript", valoresScript);
        v.field("_pantalla", _pantalla);
        v.field("_libro", _libro);
        v.field("_objPantalla", _objPantalla);
        v.field("_animClonLibro", _animClonLibro);
        v.field("_panelSellos", _panelSellos);
        v.field("animators", animators);
        v.field("sellos", sellos);
    }
};

}  // namespace tarvena
