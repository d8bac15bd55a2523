#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ui.h"

namespace tarvena {

// The cartoonist's scrollbar, stepped through twelve fixed positions by two buttons.
class ControlScrollMirtel : public runtime::Behaviour {
public:
    runtime::Ref<runtime::Scrollbar> _scroll;
    int estado = 0;

    void Start() override;
    void Sumar();
    void Restar();

    template <class V>
    void describe(V& v) {
        v.field("_scroll", _scroll);
        v.field("estado", estado);
        v.method("Sumar", &ControlScrollMirtel::Sumar);
        v.method("Restar", &ControlScrollMirtel::Restar);
    }

private:
    void show(int position);
};

}  // namespace tarvena
