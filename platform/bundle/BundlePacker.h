#pragma once
#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/files/Result.h"

namespace runtime {

// Packs a bundle description (templates in the scene format, "resources", and "main" naming
// the main asset) into the container; for a bad description, the reason alone (the caller knows
// what the description is called). A model or a sprite the description names by its "file" is
// carried as that file's bytes, read from the `models` folder (the app's models and pictures); so
// is a sound or a film (an "audio" or "video" clip) from the `clips` folder
// ("audio/magdalena_sello.opus").
Result<std::vector<std::uint8_t>> packBundle(const nlohmann::json& source,
                                             const std::filesystem::path& models = {},
                                             const std::filesystem::path& clips = {});

// Reads a JSON description from `source` and writes the packed bundle to `out`, whole or not at
// all (AtomicFile), so a failed pack never leaves half a bundle.
Result<void> packBundleFile(const std::filesystem::path& source, const std::filesystem::path& out,
                            const std::filesystem::path& models = {},
                            const std::filesystem::path& clips = {});

}  // namespace runtime
