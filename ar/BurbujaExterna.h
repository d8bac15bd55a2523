#pragma once
#include "ar/Burbuja.h"

namespace tarvena {

// The outer bubble: the AR camera coming in tints the view blue; anything leaving clears it.
class BurbujaExterna : public Burbuja {
public:
    void OnTriggerEnter(runtime::Collider& other) override;
    void OnTriggerExit(runtime::Collider& other) override;
};

}  // namespace tarvena
