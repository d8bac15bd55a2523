#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/ImageTarget.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TargetStatus.h"

namespace tarvena {

// A report finds its target when the new status is Detected, Tracked or ExtendedTracked.
inline bool findsTarget(runtime::TargetStatus s) {
    return s == runtime::TargetStatus::Detected || s == runtime::TargetStatus::Tracked ||
           s == runtime::TargetStatus::ExtendedTracked;
}

// The lost report some handlers wait for: exactly Tracked to NoPose.
inline bool isLostReport(runtime::TargetStatus previous, runtime::TargetStatus current) {
    return previous == runtime::TargetStatus::Tracked && current == runtime::TargetStatus::NoPose;
}

// A behaviour that receives the status reports of the image target on its own object.
// Registration at start reports (NoPose, current status) at once.
class TargetHandler : public runtime::Behaviour, public runtime::TargetStatusHandler {
public:
    runtime::Ref<runtime::ImageTarget> mStampTarget;

    void Start() override { registerWithTarget(); }

    template <class V>
    void describe(V& v) {
        v.field("mStampTarget", mStampTarget);
    }

protected:
    void registerWithTarget() {
        mStampTarget = object().getComponent<runtime::ImageTarget>();
        if (auto* t = mStampTarget.get()) t->registerHandler(*this, *this);
    }
};

}  // namespace tarvena
