#include "server/ContentExport.h"

#include <fmt/format.h>

#include "platform/bundle/BundleFormat.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileReader.h"
#include "server/CatalogueDatabase.h"
#include "server/DatabaseError.h"
#include "server/PlainFileName.h"

namespace tarvena {

namespace {

// What the app accepts as a bundle; a larger file in the folder is a mistake to report, not to copy.
constexpr std::size_t kLargestBundle = runtime::BundleLimits{}.maxFileBytes;

bool fail(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
    return false;
}

bool write(const std::filesystem::path& file, std::string_view bytes, std::string* error) {
    auto written = runtime::AtomicFile::createFolderFor(file);
    if (written) written = runtime::AtomicFile::write(file, bytes);
    if (!written) return fail(error, written.error().message);
    return true;
}

}  // namespace

bool exportContent(CatalogueDatabase& catalogue, const std::filesystem::path& bundles,
                   const std::filesystem::path& out, std::string* error, std::size_t* written) {
    std::size_t count = 0;
    const auto bundleFolder = out / "tarvena" / "Assets" / "Android";
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(bundles, failure)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink() || !entry.is_regular_file() || !isBundleFileName(name)) {
            continue;
        }
        const auto bytes = runtime::readFile(entry.path(), kLargestBundle);
        if (!bytes) return fail(error, bytes.error().message);
        if (!write(bundleFolder / name, *bytes, error)) return false;
        ++count;
    }
    if (failure)
        return fail(error, fmt::format("cannot read the folder {}: {}", bundles.string(), failure.message()));

    const auto pictureFolder = out / std::filesystem::path(std::string(CatalogueDatabase::picturePath));
    try {
        for (const auto& name : catalogue.pictureNames()) {
            if (!isPictureFileName(name)) continue;  // never asked for; nor written outside the folder
            const auto picture = catalogue.picture(name);
            if (!picture) continue;  // removed meanwhile
            const std::string_view bytes(reinterpret_cast<const char*>(picture->bytes.data()),
                                         picture->bytes.size());
            if (!write(pictureFolder / name, bytes, error)) return false;
            ++count;
        }
    } catch (const DatabaseError& databaseError) {
        return fail(error, databaseError.what());
    }
    if (written != nullptr) *written = count;
    return true;
}

}  // namespace tarvena
