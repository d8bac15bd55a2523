#include "platform/bundle/BundlePacker.h"

#include <nlohmann/json.hpp>

#include "platform/bundle/BundleCodec.h"
#include "platform/core/SceneLibrary.h"
#include "platform/files/AtomicFile.h"

namespace runtime {

Result<std::vector<std::uint8_t>> packBundle(const nlohmann::json& source) {
    return BundleCodec::encode(source);
}

Result<void> packBundleFile(const std::filesystem::path& source, const std::filesystem::path& out) {
    auto description = readJsonFile(source);
    if (!description) return description.error();
    auto bytes = packBundle(*description);
    if (!bytes) return Error{"cannot pack " + source.string() + ": " + bytes.error().message};
    // Replaced whole or not at all: a build cut short never leaves a torn bundle to be served.
    return AtomicFile::write(out, AtomicFile::Bytes(*bytes));
}

}  // namespace runtime
