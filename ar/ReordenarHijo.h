#pragma once
#include "platform/core/Behaviour.h"

namespace tarvena {

// Keeps its object last among its siblings (so the UI draws it over them): every frame it asks
// for place 300, which with fewer siblings than that is the last one.
class ReordenarHijo : public runtime::Behaviour {
public:
    void Update() override;

    template <class V>
    void describe(V&) {}
};

}  // namespace tarvena
