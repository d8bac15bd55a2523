#pragma once
#include "ar/TargetHandler.h"

namespace tarvena {

// A stamp whose content lies under its image target: every status report is logged, a found
// report goes to OnTrackingFound and any other to OnTrackingLost, which by default show or hide
// everything under the target. It unregisters when destroyed.
class ContentTargetHandler : public TargetHandler {
public:
    void Start() override;
    void OnDestroy() override;
    void OnTrackableStateChanged(runtime::TargetStatus previous, runtime::TargetStatus current) override;

    virtual void OnTrackingFound();
    virtual void OnTrackingLost();

    template <class V>
    void describe(V& v) {
        TargetHandler::describe(v);
    }

protected:
    // Run after registration, so after the registration's immediate report.
    virtual void startSteps() {}
    // "Trackable <name> <status> -- <status information>", as the target stands now.
    void logStatus();
    // Enables (or disables) every renderer, then collider, then canvas under the target, inactive
    // ones included; false, having done nothing, when there is no target.
    bool showUnderTarget(bool show);
};

}  // namespace tarvena
