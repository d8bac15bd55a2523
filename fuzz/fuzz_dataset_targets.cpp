// The tracker's list of targets (the dataset's XML file) is read from the data folder, where a
// damaged or foreign file may lie: any bytes give a list of target names or an error, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/ScratchFolder.h"
#include "platform/core/Tracker.h"

namespace {

const std::filesystem::path& file() {
    static const std::filesystem::path path = fuzzing::scratchFolder("dataset-targets") / "La_Cama_Sol.xml";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream(file(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const auto targets = runtime::Tracker::readDataset(file());
    if (!targets && targets.error().message.empty()) std::abort();  // a refusal always says why
    return 0;
}
