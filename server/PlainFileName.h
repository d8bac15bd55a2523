#pragma once
#include <string_view>

namespace tarvena {

// A name that can only mean a file directly inside one folder: not empty, no separators, no "..",
// no leading "." (hidden files and the folder itself), no control characters.
bool isPlainFileName(std::string_view name);

}  // namespace tarvena

namespace tarvena {

// The files of the app's layout: plain names with a bundle's or a picture's extension.
bool isBundleFileName(std::string_view name);
bool isPictureFileName(std::string_view name);

}  // namespace tarvena
