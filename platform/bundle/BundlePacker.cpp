#include "platform/bundle/BundlePacker.h"

#include <nlohmann/json.hpp>

#include "platform/bundle/BundleCodec.h"
#include "platform/core/ModelReader.h"
#include "platform/core/SceneLibrary.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileReader.h"

namespace runtime {

namespace {

// Bigger than any model of ours; a bundle as a whole is bounded by the codec.
constexpr std::size_t kMaxModelBytes = 8u << 20;

}  // namespace

Result<std::vector<std::uint8_t>> packBundle(const nlohmann::json& source,
                                             const std::filesystem::path& models) {
    const nlohmann::json* list = nullptr;
    if (source.is_object() && source.contains("resources") && source["resources"].is_object() &&
        source["resources"].contains("models"))
        list = &source["resources"]["models"];
    if (!list || !list->is_array()) return BundleCodec::encode(source);
    nlohmann::json carried = source;
    for (auto& entry : carried["resources"]["models"]) {
        if (!entry.is_object() || !entry.contains("file")) continue;
        const auto& file = entry["file"];
        if (!file.is_string() || !ModelReader::isModelFileName(file.get<std::string>()))
            return Error{"resources.models: " + file.dump() + " is not the file name of a model"};
        if (models.empty())
            return Error{"resources.models: a model named by its file needs the models' folder"};
        auto bytes = readFileBytes(models / file.get<std::string>(), kMaxModelBytes);
        if (!bytes) return bytes.error();
        entry.erase("file");
        entry["data"] = nlohmann::json::binary(std::move(*bytes));
    }
    return BundleCodec::encode(carried);
}

Result<void> packBundleFile(const std::filesystem::path& source, const std::filesystem::path& out,
                            const std::filesystem::path& models) {
    auto description = readJsonFile(source);
    if (!description) return description.error();
    auto bytes = packBundle(*description, models);
    if (!bytes) return Error{"cannot pack " + source.string() + ": " + bytes.error().message};
    // Replaced whole or not at all: a build cut short never leaves a torn bundle to be served.
    return AtomicFile::write(out, AtomicFile::Bytes(*bytes));
}

}  // namespace runtime
