#pragma once
#include "ar/TargetHandler.h"
#include "calendar/CalendarBook.h"

namespace tarvena {

// The calendar stamp whose content is part of the scene. Its run begins at start and again at
// the first sighting after another stamp cleared `primeraVez` and `desactivador`; only the lost
// report (Tracked to NoPose) pauses it.
class DetectorValoresTiempo : public CalendarBook<TargetHandler> {
public:
    void Awake() override;
    void Start() override;
    void OnTrackableStateChanged(runtime::TargetStatus previous, runtime::TargetStatus current) override;

    template <class V>
    void describe(V& v) {
        CalendarBook::describe(v);
    }

private:
    void sighting();
};

}  // namespace tarvena
