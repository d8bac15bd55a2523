// A tracker dataset file of any content: decoding must never crash or allocate past its bounds, and
// whatever it accepts must encode back to the very same bytes. Inputs that are not dataset files
// are wrapped as the payload of one with a valid header and checksum, so the fuzzer spends its
// time in the decoder rather than at the checksum.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/files/LittleEndian.h"
#include "platform/vision/StampDataset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file;
    if (size >= 4 && std::memcmp(data, "TVSD", 4) == 0) {
        file.assign(data, data + size);
    } else {
        runtime::LittleEndianWriter w(file);
        w.text("TVSD");
        w.put<std::uint32_t>(runtime::StampDatasetFile::kVersion);
        w.put<std::uint32_t>(static_cast<std::uint32_t>(size));
        w.put<std::uint32_t>(static_cast<std::uint32_t>(crc32_z(crc32_z(0, nullptr, 0), data, size)));
        w.bytes({data, size});
    }
    auto decoded = runtime::StampDatasetFile::decode(file);
    if (decoded && runtime::StampDatasetFile::encode(*decoded) != file) std::abort();
    return 0;
}
