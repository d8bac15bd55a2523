#pragma once
#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/files/Result.h"

namespace runtime {

// Packs a bundle description (templates in the scene format, "resources", and "main" naming
// the main asset) into the container. False, with the reason in `error`, for a bad description.
bool packBundle(const nlohmann::json& source, std::vector<std::uint8_t>& out, std::string* error);

// Reads a JSON description from `source` and writes the packed bundle to `out`, whole or not at
// all (AtomicFile), so a failed pack never leaves half a bundle.
Result<void> packBundleFile(const std::filesystem::path& source, const std::filesystem::path& out);

}  // namespace runtime
