#pragma once
#include "ar/DetectorMirtel.h"

namespace tarvena {

// The cartoonist's screen: a tap plays the film and silences the narration.
class ReproduceMirtel : public runtime::Behaviour {
public:
    runtime::Ref<runtime::VideoPlayer> pantalla;
    runtime::Ref<DetectorMirtel> scriptMirtel;

    void OnTap() override;

    template <class V>
    void describe(V& v) {
        v.field("pantalla", pantalla);
        v.field("scriptMirtel", scriptMirtel);
    }
};

}  // namespace tarvena
