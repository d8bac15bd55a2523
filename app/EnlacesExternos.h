#pragma once
#include "platform/core/Behaviour.h"

namespace tarvena {

// The side menu's two buttons to the operator's web site.
class EnlacesExternos : public runtime::Behaviour {
public:
    void Filatelia();
    void Tarvena();

    template <class V>
    void describe(V& v) {
        v.method("Filatelia", &EnlacesExternos::Filatelia);
        v.method("Tarvena", &EnlacesExternos::Tarvena);
    }
};

}  // namespace tarvena
