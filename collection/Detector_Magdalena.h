#pragma once
#include "collection/LostStampHunt.h"

namespace tarvena {

// The lost-stamp hunt whose content is part of the scene; its finds are bound in the scene.
class Detector_Magdalena : public LostStampHunt<TargetHandler> {
public:
    void Start() override;
    void OnTrackableStateChanged(runtime::TargetStatus previous, runtime::TargetStatus current) override;

    template <class V>
    void describe(V& v) {
        LostStampHunt<TargetHandler>::describe(v);
    }
};

}  // namespace tarvena
