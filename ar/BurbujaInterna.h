#pragma once
#include "ar/Burbuja.h"

namespace tarvena {

// The inner bubble: clear inside it, tinted again on the way out into the outer one.
class BurbujaInterna : public Burbuja {
public:
    void Start() override;
    void OnTriggerEnter(runtime::Collider& other) override;
    void OnTriggerExit(runtime::Collider& other) override;
};

}  // namespace tarvena
