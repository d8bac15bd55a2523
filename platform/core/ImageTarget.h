#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TargetStatus.h"

namespace runtime {

// The tracker's image target on a scene object, naming its target in the dataset.
class ImageTarget final : public Component {
public:
    std::string targetName;

    TargetStatus status() const { return status_; }
    StatusInfo statusInfo() const { return info_; }
    // Reports (NoPose, current status) to the handler at once, then every change.
    void registerHandler(TargetStatusHandler& handler, const Component& owner);
    void unregisterHandler(TargetStatusHandler& handler);
    // Joins the tracker, which gives it the target's current status.
    void awoken() override;
    // The tracker's new reading of this target; reported to the handlers when it changes.
    void update(TargetStatus status, StatusInfo info);

    template <class V>
    void describe(V& v) {
        v.field("targetName", targetName);
    }

private:
    struct Entry {
        TargetStatusHandler* handler;
        Ref<Component> owner;  // the handler's liveness
    };
    std::vector<Entry> handlers_;
    TargetStatus status_ = TargetStatus::NoPose;
    StatusInfo info_ = StatusInfo::Normal;
};

}  // namespace runtime
