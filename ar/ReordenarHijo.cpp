/*
 * Asks for the fixed sibling place whenever the object is not there.
 */
#include "ar/ReordenarHijo.h"

namespace tarvena {

namespace {
constexpr int kPlace = 300;
}

void ReordenarHijo::Update() {
    auto& t = object().transform();
    if (t.siblingIndex() != kPlace) t.setSiblingIndex(kPlace);
}

}  // namespace tarvena
