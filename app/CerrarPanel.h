#pragma once
#include "platform/core/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ui.h"

namespace tarvena {

// Closes a panel and scrolls its content back to the top.
class CerrarPanel : public runtime::Behaviour {
public:
    runtime::Ref<runtime::Animator> anim;
    runtime::Ref<runtime::Scrollbar> scroll;

    void CerrarElPanel();

    template <class V>
    void describe(V& v) {
        v.field("anim", anim);
        v.field("scroll", scroll);
        v.method("CerrarElPanel", &CerrarPanel::CerrarElPanel);
    }
};

}  // namespace tarvena
