// Version cache entries are read back from the disk, where anything may have happened to them:
// any bytes in an entry's place must give the stored payload or nothing, never a crash. An odd
// first byte stores the rest as a payload first, which must then come back bit for bit.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "fuzz/ScratchFolder.h"
#include "platform/web/VersionCache.h"

namespace {

const std::filesystem::path& folder() {
    return fuzzing::scratchFolder("cache");
}

const std::string kUrl = "http://127.0.0.1:8731/tarvena/Assets/Android/luna.bundle";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    runtime::VersionCache cache(folder());
    if (!cache.isReady()) std::abort();
    const std::span<const std::uint8_t> bytes(data, size);
    if (size > 0 && (data[0] & 1)) {
        const auto payload = bytes.subspan(1);
        if (!cache.store(kUrl, 3, payload)) std::abort();
        const auto back = cache.find(kUrl, 3);
        if (!back || back->size() != payload.size() ||
            !std::equal(back->begin(), back->end(), payload.begin()))
            std::abort();
    } else {
        std::ofstream(cache.entryPath(kUrl, 3), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        // A payload that comes back passed both checksums; it must not be handed out twice differently.
        const auto first = cache.find(kUrl, 3);
        const auto second = cache.find(kUrl, 3);
        if (first != second) std::abort();
    }
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        std::filesystem::remove_all(entry, ignored);
    return 0;
}
