#pragma once
#include "ar/RemoteContentHandler.h"

namespace tarvena {

// The moon stamp with downloaded content: drives `accionLuna`.
class TevrinLuna : public RemoteContentHandler {
public:
    void OnTrackingFound() override;
    void OnTrackingLost() override;

    template <class V>
    void describe(V& v) {
        RemoteContentHandler::describe(v);
    }

protected:
    void startSteps() override;
    void afterCreation() override;
};

}  // namespace tarvena
