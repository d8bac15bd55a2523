/*
 * Asks the camera for continuous focus whenever the tracker reports a start or a resume, through
 * callbacks registered in Start.
 */
#include "app/FocusMode.h"

#include "platform/core/World.h"

namespace tarvena {

namespace {
constexpr const char* kContinuousAutoFocus = "continuous-auto";
}

void FocusMode::Start() {
    // The callbacks hold a Ref rather than this, so one that runs after the component is gone
    // finds null and does nothing.
    runtime::Ref<FocusMode> self(this);
    world().tracker().onStarted([self] {
        if (auto* f = self.get()) f->OnTrackerStarted();
    });
    world().tracker().onPaused([self](bool paused) {
        if (auto* f = self.get()) f->OnPaused(paused);
    });
}

void FocusMode::OnTrackerStarted() {
    world().tracker().camera().setFocusMode(kContinuousAutoFocus);
}

void FocusMode::OnPaused(bool paused) {
    if (!paused) world().tracker().camera().setFocusMode(kContinuousAutoFocus);
}

}  // namespace tarvena
