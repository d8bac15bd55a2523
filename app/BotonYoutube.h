#pragma once
#include "platform/core/Behaviour.h"

namespace tarvena {

// Tapped, opens the operator's page about this app.
class BotonYoutube : public runtime::Behaviour {
public:
    void OnTap() override;

    template <class V>
    void describe(V&) {}
};

}  // namespace tarvena
