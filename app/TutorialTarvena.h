#pragma once
#include "platform/core/Behaviour.h"

namespace tarvena {

// The tutorial's exit button: the tutorial goes for this visit only; nothing is stored.
class TutorialTarvena : public runtime::Behaviour {
public:
    void SalirTutorial();

    template <class V>
    void describe(V& v) {
        v.method("SalirTutorial", &TutorialTarvena::SalirTutorial);
    }
};

}  // namespace tarvena
