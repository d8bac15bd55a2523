#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/Result.h"

namespace runtime {

// What a read accepts in the file's place besides a regular file.
enum class FileKinds {
    RegularOnly,  // a pipe or device is refused (it is opened without blocking, so it never hangs)
    AlsoStreams,  // a pipe or device is read to its end, within the same bound
};

// Reads a whole file of at most `largest` bytes; a larger one (even one that grows while it is
// read) is refused rather than cut. A folder is always refused. Errors read "cannot read FILE:
// REASON"; a missing file's error has code ENOENT.
Result<std::string> readFile(const std::filesystem::path& file, std::size_t largest,
                             FileKinds kinds = FileKinds::RegularOnly);
Result<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& file, std::size_t largest,
                                                FileKinds kinds = FileKinds::RegularOnly);

}  // namespace runtime
