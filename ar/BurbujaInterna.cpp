/*
 * Hides the filter at start and on entry and shows it on exit, whichever collider caused the
 * event.
 */
#include "ar/BurbujaInterna.h"

namespace tarvena {

void BurbujaInterna::Start() {
    showFilter(false);
}

void BurbujaInterna::OnTriggerEnter(runtime::Collider&) {
    showFilter(false);
}

void BurbujaInterna::OnTriggerExit(runtime::Collider&) {
    showFilter(true);
    enableFilterImage();
}

}  // namespace tarvena
