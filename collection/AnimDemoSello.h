#pragma once
#include "collection/MissingContent.h"
#include "platform/core/Animator.h"
#include "platform/core/Behaviour.h"

namespace tarvena {

// A button that opens the single-stamp panel "PanelSelloIndividual" as it stands.
class AnimDemoSello : public runtime::Behaviour {
public:
    runtime::Ref<runtime::Animator> anim;

    void Start() override;
    void MostrarPanelSello();

    template <class V>
    void describe(V& v) {
        v.field("anim", anim);
        v.method("MostrarPanelSello", &AnimDemoSello::MostrarPanelSello);
    }

private:
    MissingContent missing;
};

}  // namespace tarvena
