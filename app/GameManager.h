#pragma once
#include "platform/core/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tarvena {

// The main AR scene's shared state: the two experience flags and the side menu.
class GameManager : public runtime::Behaviour {
public:
    // The manager of the current scene; it keeps naming a destroyed manager (and resolves to
    // null) between a scene change and the next manager's start.
    static runtime::Ref<GameManager> instance;

    runtime::Ref<runtime::Animator> anim;
    bool _panelMenu = false;
    bool accion = false;
    bool accionLuna = false;
    runtime::Ref<runtime::SceneObject> botonGrandePanel;

    void Start() override;
    void PanelMenu();
    void IrAEscena(int scene);

    template <class V>
    void describe(V& v) {
        v.field("anim", anim);
        v.field("_panelMenu", _panelMenu);
        v.field("accion", accion);
        v.field("accionLuna", accionLuna);
        v.field("botonGrandePanel", botonGrandePanel);
        v.method("PanelMenu", &GameManager::PanelMenu);
        v.method("IrAEscena", &GameManager::IrAEscena);
    }
};

// The live manager, or null.
inline GameManager* liveGameManager() { return GameManager::instance.get(); }

}  // namespace tarvena
