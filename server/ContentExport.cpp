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

runtime::Result<void> write(const std::filesystem::path& file, std::string_view bytes) {
    auto written = runtime::AtomicFile::createFolderFor(file);
    if (written) written = runtime::AtomicFile::write(file, bytes);
    return written;
}

}  // namespace

runtime::Result<std::size_t> exportContent(CatalogueDatabase& catalogue, const std::filesystem::path& bundles,
                                           const std::filesystem::path& out) {
    std::size_t count = 0;
    const auto bundleFolder = out / "tarvena" / "Assets" / "Android";
    std::error_code failure;
    for (const auto& entry : std::filesystem::directory_iterator(bundles, failure)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink() || !entry.is_regular_file() || !isBundleFileName(name)) {
            continue;
        }
        const auto bytes = runtime::readFile(entry.path(), kLargestBundle);
        if (!bytes) return bytes.error();
        if (auto written = write(bundleFolder / name, *bytes); !written) return written.error();
        ++count;
    }
    if (failure)
        return runtime::Error{
            fmt::format("cannot read the folder {}: {}", bundles.string(), failure.message()),
            failure.value()};

    const auto pictureFolder = out / std::filesystem::path(std::string(CatalogueDatabase::picturePath));
    try {
        for (const auto& name : catalogue.pictureNames()) {
            if (!isPictureFileName(name)) continue;  // never asked for; nor written outside the folder
            const auto picture = catalogue.picture(name);
            if (!picture) continue;  // removed meanwhile
            const std::string_view bytes(reinterpret_cast<const char*>(picture->bytes.data()),
                                         picture->bytes.size());
            if (auto written = write(pictureFolder / name, bytes); !written) return written.error();
            ++count;
        }
    } catch (const DatabaseError& databaseError) {
        // The catalogue's stores report a fault of the database by throwing; it goes no further.
        return runtime::Error{std::string("cannot read the catalogue's pictures: ") + databaseError.what()};
    }
    return count;
}

}  // namespace tarvena
