#pragma once
#include <filesystem>
#include <string>

#include "platform/files/Result.h"

namespace tarvena {

class CatalogueDatabase;

// Writes the content bundles and the catalogue's pictures as plain files, in the layout the app
// asks for them ("tarvena/Assets/Android/NAME.bundle", "PHPSellos/imagenes/NAME"), so that any
// static server or CDN can serve them. Each file is replaced whole, so a server reading the folder
// meanwhile sends the old file or the new one. Only plain bundle files of `bundles` are taken,
// never a link. How many files were written, or why the export stopped.
runtime::Result<std::size_t> exportContent(CatalogueDatabase& catalogue, const std::filesystem::path& bundles,
                                           const std::filesystem::path& out);

}  // namespace tarvena
