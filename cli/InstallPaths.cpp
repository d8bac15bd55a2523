/*
 * Works out the packaged folders from the install prefix, then lets environment variables replace
 * some of them; a variable set to nothing counts as unset.
 */
#include "cli/InstallPaths.h"

#include <cstdlib>

#include "platform/files/ProgramFolder.h"

namespace tarvena {

#ifndef TARVENA_DATA_DIR
#define TARVENA_DATA_DIR "share/tarvena"
#endif
#ifndef TARVENA_MODULE_DIR
#define TARVENA_MODULE_DIR "lib/tarvena/modules"
#endif

InstallPaths InstallPaths::detect() {
    // The program's own folder when none holds them: the paths then name what is missing.
    const auto prefix =
        runtime::ProgramFolder::nearestHolding(std::filesystem::path(TARVENA_DATA_DIR) / "scenes")
            .value_or(runtime::ProgramFolder::path());
    std::filesystem::path root = prefix / TARVENA_DATA_DIR;
    // Taken from the installed root before TARVENA_HOME can change it, so that variable moves
    // neither the packed bundles nor the models.
    std::filesystem::path content = root / "content", models = root / "models";
    if (const char* env = std::getenv("TARVENA_HOME"); env && *env) root = env;
    if (const char* env = std::getenv("TARVENA_CONTENT"); env && *env) content = env;
    if (const char* env = std::getenv("TARVENA_MODELS"); env && *env) models = env;
    // The values fill the struct by position, so their order must match its fields.
    return {root / "scenes", root / "assets" / "StreamingAssets", root / "scenarios",
            content,         root / "assets" / "stamps",          prefix / TARVENA_MODULE_DIR,
            models};
}

}  // namespace tarvena
