#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ui.h"

namespace tarvena {

// What the two bubble volumes share: the blue full-screen filter they switch, the UI object
// "Filtro_azul" and its image, looked up when the bubble is created. The lookup finds only an
// active object: a bubble created while the filter is hidden or missing switches nothing.
class Burbuja : public runtime::Behaviour {
public:
    runtime::Ref<runtime::SceneObject> filtroAzul;
    runtime::Ref<runtime::Image> filter;

    void Awake() override;

    template <class V>
    void describe(V& v) {
        v.field("filtroAzul", filtroAzul);
        v.field("filter", filter);
    }

protected:
    void showFilter(bool shown);
    void enableFilterImage();
};

}  // namespace tarvena
