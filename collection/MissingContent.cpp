/*
 * Logs an absence once per text and instance: reported texts are remembered, so two calls share a
 * report only if their `what` is identical.
 */
#include "collection/MissingContent.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace tarvena {

bool MissingContent::check(const runtime::Component& owner, bool present, std::string_view what) {
    if (present) return true;
    if (std::find(reported_.begin(), reported_.end(), what) != reported_.end()) return false;
    // Keeps its own copy, as the view may not outlive the call.
    reported_.emplace_back(what);
    owner.world().log().error(owner.object().name() + ": " + owner.className() + " has no " +
                              std::string(what));
    return false;
}

}  // namespace tarvena
