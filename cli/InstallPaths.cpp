#include "cli/InstallPaths.h"

#include <cstdlib>
#include <system_error>

#include "cli/ProgramFolder.h"

namespace tarvena {

#ifndef TARVENA_DATA_DIR
#define TARVENA_DATA_DIR "share/tarvena"
#endif
#ifndef TARVENA_MODULE_DIR
#define TARVENA_MODULE_DIR "lib/tarvena/modules"
#endif

namespace {

// The nearest folder above the program that holds the packaged files, or the program's own
// folder when none does (the paths then name what is missing in the error that follows).
std::filesystem::path installPrefix() {
    const auto program = programFolder();
    std::error_code ec;
    for (auto dir = program; !dir.empty(); dir = dir.parent_path()) {
        if (std::filesystem::is_directory(dir / TARVENA_DATA_DIR / "scenes", ec)) return dir;
        if (dir == dir.root_path()) break;
    }
    return program;
}

}  // namespace

InstallPaths InstallPaths::detect() {
    const auto prefix = installPrefix();
    std::filesystem::path root = prefix / TARVENA_DATA_DIR;
    std::filesystem::path content = root / "content";
    if (const char* env = std::getenv("TARVENA_HOME"); env && *env) root = env;
    if (const char* env = std::getenv("TARVENA_CONTENT"); env && *env) content = env;
    return {root / "scenes", root / "assets" / "StreamingAssets", root / "scenarios",
            content,         root / "assets" / "stamps",          prefix / TARVENA_MODULE_DIR};
}

}  // namespace tarvena
