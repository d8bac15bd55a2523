#pragma once
#include "platform/core/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace tarvena {

// The main AR scene's shared state: the two experience flags and the side menu.
class GameManager : public runtime::Behaviour {
public:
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

// The manager of the world's current scene, or null: it keeps naming a destroyed manager (and
// resolves to null) between a scene change and the next manager's start.
inline GameManager* liveGameManager(runtime::World& world) {
    return world.instance<GameManager>();
}

}  // namespace tarvena
