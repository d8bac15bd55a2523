/*
 * Finds the program through Linux's /proc/self/exe link, so the answer does not depend on how it
 * was started.
 */
#include "cli/ProgramFolder.h"

#include <system_error>

namespace tarvena {

std::filesystem::path programFolder() {
    std::error_code ec;
    auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    // With the error code passed, a failure here gives an empty path instead of throwing.
    if (ec || program.empty()) return std::filesystem::current_path(ec);
    return program.parent_path();
}

}  // namespace tarvena
