#pragma once
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Ui.h"

namespace tarvena {

// The torch button: switches the camera's torch and shows its state.
class Flash : public runtime::Behaviour {
public:
    bool estado = false;
    runtime::Ref<runtime::Image> imagen;
    std::shared_ptr<const runtime::Sprite> sprite1;  // torch off
    std::shared_ptr<const runtime::Sprite> sprite2;  // torch on

    void Start() override;
    void EncenderFlash();

    template <class V>
    void describe(V& v) {
        v.field("estado", estado);
        v.field("imagen", imagen);
        v.field("sprite1", sprite1);
        v.field("sprite2", sprite2);
        v.method("EncenderFlash", &Flash::EncenderFlash);
    }
};

}  // namespace tarvena
