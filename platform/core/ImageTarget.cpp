/*
 * Passes a target's tracking status on to its handlers. Waking joins the tracker, whose readings
 * then arrive through update.
 */
#include "platform/core/ImageTarget.h"

#include <algorithm>

#include "platform/core/World.h"

namespace runtime {

void ImageTarget::registerHandler(TargetStatusHandler& handler, const Component& owner) {
    handlers_.push_back({&handler, Ref<Component>(const_cast<Component*>(&owner))});
    handler.OnTrackableStateChanged(TargetStatus::NoPose, status_);
}

void ImageTarget::unregisterHandler(TargetStatusHandler& handler) {
    std::erase_if(handlers_, [&](const Entry& e) { return e.handler == &handler; });
}

void ImageTarget::awoken() {
    world().tracker().addTarget(*this);
}

void ImageTarget::update(TargetStatus status, StatusInfo info) {
    // Stored before the early return, so new info with an unchanged status is kept but not
    // reported.
    info_ = info;
    if (status == status_) return;
    TargetStatus previous = status_;
    status_ = status;
    // Copied: a handler may register or unregister others while it is told.
    auto entries = handlers_;
    // Skips handlers whose owner has died. One registered during the loop is not in this copy, but
    // registering already gave it the new status.
    for (auto& e : entries)
        if (e.owner) e.handler->OnTrackableStateChanged(previous, status);
}

}  // namespace runtime
