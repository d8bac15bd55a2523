#pragma once
#include <filesystem>

#include "platform/files/Result.h"

namespace tarvena {

// `tarvena bundle`: packs a bundle from its source and checks it as the app would load it after a
// download (every class one the app knows, every field and reference in place) before writing
// it, so that a bundle the app would refuse is never made.
runtime::Result<void> packAppBundle(const std::filesystem::path& source, const std::filesystem::path& out);

}  // namespace tarvena
