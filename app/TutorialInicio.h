#pragma once
#include "platform/core/Animator.h"
#include "platform/core/Behaviour.h"

namespace tarvena {

// The first-run tutorial of the main AR scene: shown while "Inicio" is 0, its three elements
// stepped through their controllers' "Estado" by the next button. The first step stores
// "Inicio" 1, so a tutorial left early does not come back by itself.
class TutorialInicio : public runtime::Behaviour {
public:
    int estado = 0;
    runtime::Ref<runtime::Animator> anim01, anim02, anim03;
    runtime::Ref<runtime::SceneObject> tuto01, tuto02, tuto03;

    void Start() override;
    void Pasar();

    template <class V>
    void describe(V& v) {
        v.field("estado", estado);
        v.field("anim01", anim01);
        v.field("anim02", anim02);
        v.field("anim03", anim03);
        v.field("tuto01", tuto01);
        v.field("tuto02", tuto02);
        v.field("tuto03", tuto03);
        v.method("Pasar", &TutorialInicio::Pasar);
    }

private:
    void showStep(int step);
};

}  // namespace tarvena
