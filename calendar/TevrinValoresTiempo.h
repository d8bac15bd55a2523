#pragma once
#include "ar/RemoteContentHandler.h"
#include "calendar/CalendarBook.h"

namespace tarvena {

// The calendar stamp whose content is downloaded. One run per scene load, begun once the content
// exists; every report that finds nothing pauses it, and the lost report (Tracked to NoPose) also
// hides the stamp panel. Its page buttons are bound to it directly.
class TevrinValoresTiempo : public CalendarBook<RemoteContentHandler> {
public:
    void OnTrackingFound() override;
    void OnTrackingLost() override;

    template <class V>
    void describe(V& v) {
        CalendarBook::describe(v);
    }

protected:
    void startSteps() override;
    void reportSteps(runtime::TargetStatus previous, runtime::TargetStatus current) override;
    void afterCreation() override;
    bool timelineRuns() const override { return detectado && contentInstantiated; }
    bool backToCoverWhenOpened() const override { return false; }
};

}  // namespace tarvena
