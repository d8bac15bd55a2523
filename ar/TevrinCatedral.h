#pragma once
#include "app/ControlIdiomas.h"
#include "ar/RemoteContentHandler.h"

namespace tarvena {

// The cathedral stamp with downloaded content: drives `accion` and arms the narration.
class TevrinCatedral : public RemoteContentHandler {
public:
    runtime::Ref<ControlIdiomas> scriptAudio;

    void OnTrackingFound() override;
    void OnTrackingLost() override;

    template <class V>
    void describe(V& v) {
        RemoteContentHandler::describe(v);
        v.field("scriptAudio", scriptAudio);
    }

protected:
    void afterCreation() override;
};

}  // namespace tarvena
