/*
 * A tap leaves for another scene: skiing by name, the gallery by number.
 */
#include "ski/Buzon.h"

#include <string>

#include "platform/core/World.h"

namespace tarvena {

void Buzon::OnTap() {
    if (esqui)
        world().loadScene(std::string(kEscenaEsqui));
    else
        world().loadScene(kEscenaGaleria);
}

}  // namespace tarvena
