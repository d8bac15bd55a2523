#pragma once
#include <memory>

#include "calendar/TevrinValoresTiempo.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Sprite.h"

namespace tarvena {

// A stamp of the calendar book: a tap while its page lies open shows it enlarged in the stamp
// panel. The page is the downloaded calendar's (on "ImageTarget_ValoresTiempo").
class MostrarSelloCalendario : public runtime::Behaviour {
public:
    std::shared_ptr<const runtime::Sprite> sello;
    int posicion = 0;
    runtime::Ref<runtime::Image> lienzo;
    runtime::Ref<runtime::SceneObject> panel;
    runtime::Ref<runtime::Animator> animPanel;
    runtime::Ref<TevrinValoresTiempo> scriptPosicion;

    void OnTap() override;

    template <class V>
    void describe(V& v) {
        v.field("sello", sello);
        v.field("posicion", posicion);
        v.field("lienzo", lienzo);
        v.field("panel", panel);
        v.field("animPanel", animPanel);
        v.field("scriptPosicion", scriptPosicion);
    }

private:
    void findReferences();
};

}  // namespace tarvena
