#pragma once
#include "platform/core/Behaviour.h"

namespace tarvena {

// Keeps the AR camera in continuous auto focus: when the tracker starts and on every resume.
class FocusMode : public runtime::Behaviour {
public:
    void Start() override;
    void OnTrackerStarted();
    void OnPaused(bool paused);

    template <class V>
    void describe(V&) {}
};

}  // namespace tarvena
