/*
 * A tap opens the address that openLink finds for kEnlaceApp.
 */
#include "app/BotonYoutube.h"

#include "app/LinkAddresses.h"

namespace tarvena {

void BotonYoutube::OnTap() {
    openLink(world(), kEnlaceApp);
}

}  // namespace tarvena
