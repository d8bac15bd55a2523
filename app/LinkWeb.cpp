/*
 * A tap opens link as it stands, without looking up a stored setting.
 */
#include "app/LinkWeb.h"

#include "platform/core/World.h"

namespace tarvena {

void LinkWeb::OnTap() {
    world().device().openUrl(link);
}

}  // namespace tarvena
