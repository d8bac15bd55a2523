#pragma once
#include "collection/LostStampHunt.h"
#include "platform/core/Ui.h"

namespace tarvena {

// The lost-stamp hunt whose content is downloaded: greets once the content exists, and every
// later sighting; a lost stamp stops the sound and takes the filter off the view.
class TevrinMagdalena : public LostStampHunt<RemoteContentHandler> {
public:
    runtime::Ref<runtime::Image> filter;

    void OnTrackingFound() override;
    void OnTrackingLost() override;

    template <class V>
    void describe(V& v) {
        LostStampHunt<RemoteContentHandler>::describe(v);
        v.field("filter", filter);
    }

protected:
    void startSteps() override;
    void afterCreation() override;
};

}  // namespace tarvena
