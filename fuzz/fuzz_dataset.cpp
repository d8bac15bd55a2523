// The tracker's dataset is read from the data folder, where a damaged or foreign file may lie:
// any bytes give a list of target names or an error, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Tracker.h"

namespace {

const std::filesystem::path& file() {
    static const auto* path = [] {
        std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        auto* made = new std::filesystem::path(base / ("tarvena-fuzz-dataset-" + std::to_string(::getpid()) + ".xml"));
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove(file(), ignored);
        });
        return made;
    }();
    return *path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream(file(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::string error;
    const auto targets = runtime::Tracker::readDataset(file(), error);
    if (!error.empty() && !targets.empty()) std::abort();
    return 0;
}
