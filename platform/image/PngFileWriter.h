#pragma once

#include <filesystem>
#include <string>

#include "platform/image/Picture.h"
#include "platform/image/PngEncoder.h"

namespace runtime {

// Writes `picture` as a PNG to a temporary file beside `path`, flushes it to disk, then renames it over
// `path`: a crash or a full disk leaves either the old file or the new one, never half of one.
// On failure returns false, removes the temporary file and, if `error` is given, says why in one line.
bool writePngFile(const std::filesystem::path& path, const Picture& picture, std::string* error = nullptr,
                  PngEffort effort = PngEffort::Smallest);

}  // namespace runtime
