/*
 * Registers with the image target, then turns its reports into switching what lies under it. Each
 * report is logged first and then goes to one of two virtual methods. A derived class can replace
 * those or add its own startSteps, and reuse showUnderTarget.
 */
#include "ar/ContentTargetHandler.h"

#include <string>

#include "platform/core/Collider.h"
#include "platform/core/Renderer.h"
#include "platform/core/World.h"

namespace tarvena {

void ContentTargetHandler::Start() {
    registerWithTarget();
    startSteps();
}

void ContentTargetHandler::OnDestroy() {
    // Unregistering keeps the target from reporting to a handler that no longer exists.
    if (auto* t = mStampTarget.get()) t->unregisterHandler(*this);
}

void ContentTargetHandler::logStatus() {
    if (auto* t = mStampTarget.get())
        world().log().info("Trackable " + t->targetName + " " +
                           std::string(runtime::statusName(t->status())) + " -- " +
                           std::string(runtime::statusInfoName(t->statusInfo())));
}

void ContentTargetHandler::OnTrackableStateChanged(runtime::TargetStatus, runtime::TargetStatus current) {
    logStatus();
    // The previous status is ignored, so a first report that is not a find already hides the
    // content.
    if (findsTarget(current))
        OnTrackingFound();
    else
        OnTrackingLost();
}

bool ContentTargetHandler::showUnderTarget(bool show) {
    auto* target = mStampTarget.get();
    if (!target) return false;
    runtime::SceneObject& root = target->object();
    // The search starts at the target's object, not at this one. Parts added under it later keep
    // their own state until the next report.
    for (auto* r : root.getComponentsInChildren<runtime::Renderer>(true)) r->setEnabled(show);
    for (auto* c : root.getComponentsInChildren<runtime::Collider>(true)) c->setEnabled(show);
    for (auto* c : root.getComponentsInChildren<runtime::Canvas>(true)) c->setEnabled(show);
    return true;
}

void ContentTargetHandler::OnTrackingFound() {
    showUnderTarget(true);
}

void ContentTargetHandler::OnTrackingLost() {
    showUnderTarget(false);
}

}  // namespace tarvena
