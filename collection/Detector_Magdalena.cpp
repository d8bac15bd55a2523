#include "collection/Detector_Magdalena.h"

namespace tarvena {

void Detector_Magdalena::Start() {
    // The hunt begins before registering: a stamp already in view is greeted by the report that
    // registration gives at once, and that greeting must not be hidden again by the hunt's start.
    beginHunt();
    registerWithTarget();
}

void Detector_Magdalena::OnTrackableStateChanged(runtime::TargetStatus previous,
                                                 runtime::TargetStatus current) {
    if (findsTarget(current))
        greet();
    else if (isLostReport(previous, current))
        stopSound();
}

}  // namespace tarvena
