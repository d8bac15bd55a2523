/*
 * Resolves a link to its stored address or its fallback, and opens it. The setting is read at each
 * call and not kept here.
 */
#include "app/LinkAddresses.h"

#include "app/StoredSettings.h"
#include "platform/core/World.h"

namespace tarvena {

std::string linkAddress(runtime::World& world, const LinkAddress& link) {
    return readString(world, link.key, link.fallback);
}

bool openLink(runtime::World& world, const LinkAddress& link) {
    return world.device().openUrl(linkAddress(world, link));
}

}  // namespace tarvena
