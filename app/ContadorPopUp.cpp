#include "app/ContadorPopUp.h"

#include <limits>

#include "app/StoredSettings.h"

namespace tarvena {

void ContadorPopUp::Start() {
    // A settings file that already holds the largest count keeps it rather than wrapping round.
    const int counted = readInt(world(), "Sesiones");
    numSesiones = counted == std::numeric_limits<int>::max() ? counted : counted + 1;
    storeInt(world(), "Sesiones", numSesiones);
}

}  // namespace tarvena
