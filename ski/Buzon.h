#pragma once
#include "platform/core/Behaviour.h"

namespace tarvena {

// A mailbox in the main AR scene: a tap opens the ski game, or the gallery when it is not set
// up for skiing.
class Buzon : public runtime::Behaviour {
public:
    static constexpr const char* kEscenaEsqui = "SkiScene";
    static constexpr int kEscenaGaleria = 2;

    bool esqui = false;

    void OnTap() override;

    template <class V>
    void describe(V& v) {
        v.field("esqui", esqui);
    }
};

}  // namespace tarvena
