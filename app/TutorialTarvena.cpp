/*
 * Destroys the object this behaviour sits on, with whatever hangs under it.
 */
#include "app/TutorialTarvena.h"

#include "platform/core/World.h"

namespace tarvena {

void TutorialTarvena::SalirTutorial() {
    world().destroy(&object());
}

}  // namespace tarvena
