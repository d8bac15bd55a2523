#pragma once
#include <memory>
#include <string>

#include "platform/files/Result.h"

namespace tarvena {

// Loads one of the program's modules (tarvena-NAME.so in the install's module folder) and makes
// its object through the module's one entry, a function of no arguments returning a new T.
// Libraries only one command needs (the PDF writer, the window, the sound device) are linked into
// a module, so the program loads them only when that command runs. A module stays loaded until
// the program ends: the objects it makes may outlive their maker's scope.
class ModuleLoader {
public:
    template <class T>
    static runtime::Result<std::unique_ptr<T>> make(const std::string& module, const char* entry) {
        auto found = find(module, entry);
        if (!found) return found.error();
        using Maker = T* (*)();
        std::unique_ptr<T> made(reinterpret_cast<Maker>(*found)());
        if (!made) return runtime::Error{"cannot start the " + module + " module"};
        return made;
    }

private:
    static runtime::Result<void*> find(const std::string& module, const char* entry);
};

}  // namespace tarvena
