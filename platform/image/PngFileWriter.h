#pragma once

#include <filesystem>

#include "platform/core/Picture.h"
#include "platform/files/Result.h"
#include "platform/image/PngEncoder.h"

namespace runtime {

// Writes `picture` as a PNG in place of `path`, whole or not at all (see AtomicFile): a crash or a
// full disk leaves either the old file or the new one, never half of one.
Result<void> writePngFile(const std::filesystem::path& path, const Picture& picture,
                          PngEffort effort = PngEffort::Smallest);

}  // namespace runtime
