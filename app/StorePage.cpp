/*
 * Picks one of two links by the device's platform and leaves it to the caller to decide what
 * having no page means.
 */
#include "app/StorePage.h"

#include "platform/core/World.h"

namespace tarvena {

std::optional<LinkAddress> storePage(runtime::World& world, const LinkAddress& android,
                                     const LinkAddress& iphone) {
    switch (world.device().platform) {
        case runtime::Device::Platform::Android:
            return android;
        case runtime::Device::Platform::IPhone:
            return iphone;
        case runtime::Device::Platform::Other:
            break;
    }
    // PopUp::EnviarStore returns on this before it opens or stores anything.
    return std::nullopt;
}

}  // namespace tarvena
