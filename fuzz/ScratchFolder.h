#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzing {

// A folder of this fuzzer process's own, removed at exit; on tmpfs where there is one, since the
// targets that write files flush every write and run millions of them.
inline const std::filesystem::path& scratchFolder(const char* name) {
    // Never destroyed, so the exit handler can still name it after static destructors have run.
    static const std::filesystem::path* path = [name] {
        std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        auto* made = new std::filesystem::path(
            base / ("tarvena-fuzz-" + std::string(name) + "-" + std::to_string(::getpid())));
        std::filesystem::create_directories(*made);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*path, ignored);
        });
        return made;
    }();
    return *path;
}

}  // namespace fuzzing
