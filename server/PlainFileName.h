#pragma once
#include <string_view>

namespace tarvena {

// A name that can only mean a file directly inside one folder: not empty, no separators, no "..",
// no leading "." (hidden files and the folder itself), no control characters.
bool isPlainFileName(std::string_view name);

}  // namespace tarvena
