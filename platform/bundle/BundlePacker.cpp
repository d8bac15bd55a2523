#include "platform/bundle/BundlePacker.h"

#include <functional>
#include <nlohmann/json.hpp>

#include "platform/bundle/BundleCodec.h"
#include "platform/core/ModelReader.h"
#include "platform/core/SceneLibrary.h"
#include "platform/core/SpriteReader.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileReader.h"

namespace runtime {

namespace {

// Bigger than any model or clip of ours; a bundle as a whole is bounded by the codec.
constexpr std::size_t kMaxCarriedBytes = 8u << 20;

// A clip's file as the description names it: a relative path inside the clips' folder, of the
// kind the app plays (a sound's .opus, a film's .mp4).
bool isClipFileName(const std::string& file, const char* extension) {
    const std::filesystem::path path(file);
    if (file.empty() || path.is_absolute() || path.has_root_name() || path.extension() != extension)
        return false;
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

// Replaces each entry's "file" in resources[kind] with "data", the bytes of that file in `folder`.
Result<void> carry(nlohmann::json& resources, const char* kind, const std::filesystem::path& folder,
                   const char* folderName, const std::function<bool(const std::string&)>& nameFits) {
    auto list = resources.find(kind);
    if (list == resources.end() || !list->is_array()) return {};
    const std::string field = std::string("resources.") + kind;
    for (auto& entry : *list) {
        if (!entry.is_object() || !entry.contains("file")) continue;
        const auto& file = entry["file"];
        if (!file.is_string() || !nameFits(file.get<std::string>()))
            return Error{field + ": " + file.dump() + " is not the file name of one of its kind"};
        if (folder.empty()) return Error{field + ": a file named here needs the " + folderName + " folder"};
        auto bytes = readFileBytes(folder / file.get<std::string>(), kMaxCarriedBytes);
        if (!bytes) return bytes.error();
        entry.erase("file");
        entry["data"] = nlohmann::json::binary(std::move(*bytes));
    }
    return {};
}

}  // namespace

Result<std::vector<std::uint8_t>> packBundle(const nlohmann::json& source,
                                             const std::filesystem::path& models,
                                             const std::filesystem::path& clips) {
    if (!source.is_object() || !source.contains("resources") || !source["resources"].is_object())
        return BundleCodec::encode(source);
    nlohmann::json carried = source;
    auto& resources = carried["resources"];
    if (auto done = carry(resources, "models", models, "models'",
                          [](const std::string& f) { return ModelReader::isModelFileName(f); });
        !done)
        return done.error();
    if (auto done = carry(resources, "sprites", models, "models'",
                          [](const std::string& f) { return SpriteReader::isPictureFileName(f); });
        !done)
        return done.error();
    if (auto done = carry(resources, "audio", clips, "clips'",
                          [](const std::string& f) { return isClipFileName(f, ".opus"); });
        !done)
        return done.error();
    if (auto done = carry(resources, "video", clips, "clips'",
                          [](const std::string& f) { return isClipFileName(f, ".mp4"); });
        !done)
        return done.error();
    return BundleCodec::encode(carried);
}

Result<void> packBundleFile(const std::filesystem::path& source, const std::filesystem::path& out,
                            const std::filesystem::path& models, const std::filesystem::path& clips) {
    auto description = readJsonFile(source);
    if (!description) return description.error();
    auto bytes = packBundle(*description, models, clips);
    if (!bytes) return Error{"cannot pack " + source.string() + ": " + bytes.error().message};
    // Replaced whole or not at all: a build cut short never leaves a torn bundle to be served.
    return AtomicFile::write(out, AtomicFile::Bytes(*bytes));
}

}  // namespace runtime
