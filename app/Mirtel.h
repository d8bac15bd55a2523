#pragma once
#include "platform/core/Behaviour.h"

namespace tarvena {

// Tapped, opens the cartoonist's video page.
class Mirtel : public runtime::Behaviour {
public:
    void OnTap() override;

    template <class V>
    void describe(V&) {}
};

}  // namespace tarvena
