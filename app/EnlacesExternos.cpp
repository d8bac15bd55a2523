/*
 * Each handler opens one fixed link through openLink, which prefers a stored address.
 */
#include "app/EnlacesExternos.h"

#include "app/LinkAddresses.h"

namespace tarvena {

void EnlacesExternos::Filatelia() {
    openLink(world(), kEnlaceFilatelia);
}

void EnlacesExternos::Tarvena() {
    openLink(world(), kEnlaceTarvena);
}

}  // namespace tarvena
