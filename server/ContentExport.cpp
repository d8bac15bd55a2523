#include "server/ContentExport.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>

#include "platform/settings/AtomicFile.h"
#include "server/CatalogueDatabase.h"
#include "server/DatabaseError.h"
#include "server/PlainFileName.h"

namespace tarvena {

namespace {

bool fail(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
    return false;
}

bool write(const std::filesystem::path& file, std::string_view bytes, std::string* error) {
    if (const auto failure = runtime::AtomicFile::write(file, bytes)) return fail(error, *failure);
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
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.is_open() || in.bad()) return fail(error, fmt::format("cannot read {}", entry.path().string()));
        if (!write(bundleFolder / name, bytes, error)) return false;
        ++count;
    }
    if (failure) return fail(error, fmt::format("cannot read the folder {}: {}", bundles.string(), failure.message()));

    const auto pictureFolder = out / std::filesystem::path(std::string(CatalogueDatabase::picturePath));
    try {
        for (const auto& name : catalogue.pictureNames()) {
            if (!isPictureFileName(name)) continue;  // never asked for; nor written outside the folder
            const auto picture = catalogue.picture(name);
            if (!picture) continue;  // removed meanwhile
            const std::string_view bytes(reinterpret_cast<const char*>(picture->bytes.data()), picture->bytes.size());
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
