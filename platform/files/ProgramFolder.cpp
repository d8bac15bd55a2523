/*
 * Locates what was installed beside the running program by resolving its /proc link and climbing
 * from that folder towards the root.
 */
#include "platform/files/ProgramFolder.h"

#include <system_error>

namespace runtime {

std::filesystem::path ProgramFolder::path() {
    std::error_code ec;
    auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || program.empty()) return std::filesystem::current_path(ec);
    return program.parent_path();
}

std::optional<std::filesystem::path> ProgramFolder::nearestHolding(const std::filesystem::path& relative) {
    std::error_code ec;
    for (auto dir = path(); !dir.empty(); dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / relative, ec)) return dir;
        // The root is its own parent, so without this stop the climb would never end.
        if (dir == dir.root_path()) break;
    }
    return std::nullopt;
}

}  // namespace runtime
