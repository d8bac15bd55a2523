#pragma once
#include <filesystem>
#include <string>

namespace tarvena {

class CatalogueDatabase;

// Writes the content bundles and the catalogue's pictures as plain files, in the layout the app
// asks for them ("tarvena/Assets/Android/NAME.bundle", "PHPSellos/imagenes/NAME"), so that any
// static server or CDN can serve them. Each file is replaced whole, so a server reading the folder
// meanwhile sends the old file or the new one. Only plain bundle files of `bundles` are taken,
// never a link. Returns false and says why in `error`.
bool exportContent(CatalogueDatabase& catalogue, const std::filesystem::path& bundles,
                   const std::filesystem::path& out, std::string* error, std::size_t* written = nullptr);

}  // namespace tarvena
