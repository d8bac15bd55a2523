#include "platform/bundle/BundlePacker.h"

#include <nlohmann/json.hpp>

#include "platform/bundle/BundleCodec.h"
#include "platform/core/SceneLibrary.h"
#include "platform/files/AtomicFile.h"

namespace runtime {

bool packBundle(const nlohmann::json& source, std::vector<std::uint8_t>& out, std::string* error) {
    return BundleCodec::encode(source, out, error);
}

Result<void> packBundleFile(const std::filesystem::path& source, const std::filesystem::path& out) {
    auto description = readJsonFile(source);
    if (!description) return description.error();
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!packBundle(*description, bytes, &why)) return Error{"cannot pack " + source.string() + ": " + why};
    // Replaced whole or not at all: a build cut short never leaves a torn bundle to be served.
    return AtomicFile::write(out, AtomicFile::Bytes(bytes));
}

}  // namespace runtime
