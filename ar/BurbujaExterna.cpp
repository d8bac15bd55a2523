/*
 * Turns trigger events into filter changes: only "ARCamera" shows the filter object, while
 * anything entering enables its image.
 */
#include "ar/BurbujaExterna.h"

#include "platform/core/Collider.h"

namespace tarvena {

void BurbujaExterna::OnTriggerEnter(runtime::Collider& other) {
    if (other.object().name() == "ARCamera") showFilter(true);
    enableFilterImage();
}

void BurbujaExterna::OnTriggerExit(runtime::Collider&) {
    showFilter(false);
}

}  // namespace tarvena
