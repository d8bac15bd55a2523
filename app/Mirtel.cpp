/*
 * A tap opens the address that openLink finds for kEnlaceMirtel.
 */
#include "app/Mirtel.h"

#include "app/LinkAddresses.h"

namespace tarvena {

void Mirtel::OnTap() {
    openLink(world(), kEnlaceMirtel);
}

}  // namespace tarvena
