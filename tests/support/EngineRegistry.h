#pragma once
#include "platform/core/ClassRegistry.h"

// The runtime's own classes, as a scene file may name them, for tests that load scenes by hand.
inline runtime::ClassRegistry engineRegistry() {
    runtime::ClassRegistry r;
    runtime::registerEngineClasses(r);
    return r;
}
