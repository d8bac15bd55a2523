#pragma once
#include "platform/core/Behaviour.h"

namespace tarvena {

// Carried by content templates that name it; it has no fields and does nothing.
class InstatiatePlantillas : public runtime::Behaviour {
public:
    template <class V>
    void describe(V&) {}
};

}  // namespace tarvena
