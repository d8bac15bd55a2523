#pragma once
#include <filesystem>

namespace tarvena {

// The folder of the running program's file (links resolved); the current folder when the system
// does not say.
std::filesystem::path programFolder();

}  // namespace tarvena
