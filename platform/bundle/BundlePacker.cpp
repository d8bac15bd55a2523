#include "platform/bundle/BundlePacker.h"

#include <nlohmann/json.hpp>

#include "platform/bundle/BundleCodec.h"
#include "platform/core/SceneLibrary.h"
#include "platform/core/SceneLoader.h"
#include "platform/files/AtomicFile.h"

namespace runtime {

bool packBundle(const nlohmann::json& source, std::vector<std::uint8_t>& out, std::string* error) {
    return BundleCodec::encode(source, out, error);
}

bool packBundleFile(const std::filesystem::path& source, const std::filesystem::path& out,
                    std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    nlohmann::json description;
    try {
        description = readJsonFile(source);
    } catch (const SceneError& e) {
        return fail(e.what());
    }
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!packBundle(description, bytes, &why)) return fail(source.string() + ": " + why);
    // Replaced whole or not at all: a build cut short never leaves a torn bundle to be served.
    if (auto written = AtomicFile::write(out, AtomicFile::Bytes(bytes)); !written)
        return fail(written.error().message);
    return true;
}

}  // namespace runtime
