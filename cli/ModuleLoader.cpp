/*
 * Opens a module's shared library and looks up its entry by name, turning either failure into an
 * error that make() passes on.
 */
#include "cli/ModuleLoader.h"

#include <dlfcn.h>

#include "cli/InstallPaths.h"

namespace tarvena {

runtime::Result<void*> ModuleLoader::find(const std::string& module, const char* entry) {
    const auto file = InstallPaths::detect().modules / ("tarvena-" + module + ".so");
    // RTLD_NOW resolves the module's functions here, so a missing one is an error now rather than
    // in a later call.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return runtime::Error{"cannot load the " + module + " module: " + dlerror()};
    dlerror();
    void* symbol = dlsym(handle, entry);
    if (!symbol)
        return runtime::Error{"cannot load the " + module + " module: " + file.string() + " has no " + entry};
    return symbol;
}

}  // namespace tarvena
