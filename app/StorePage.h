#pragma once
#include <optional>

#include "app/LinkAddresses.h"

namespace runtime {
class World;
}

namespace tarvena {

// Which store page the rating buttons open on this phone: `android` on Android, `iphone` on an
// iPhone, none anywhere else.
std::optional<LinkAddress> storePage(runtime::World& world, const LinkAddress& android,
                                     const LinkAddress& iphone);

}  // namespace tarvena
