#pragma once
#include "ar/AnimacionLuna.h"

namespace tarvena {

// The Apollo XI module: a tap opens the moon video.
class ApoloXI : public runtime::Behaviour {
public:
    runtime::Ref<AnimacionLuna> scriptAnimacionLuna;

    void Awake() override;
    void OnTap() override;

    template <class V>
    void describe(V& v) {
        v.field("scriptAnimacionLuna", scriptAnimacionLuna);
    }

private:
    // Downloaded content cannot name the scene's timeline; it finds it where LunaPlantilla does.
    void findTimeline();
};

}  // namespace tarvena
