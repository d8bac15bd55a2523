#pragma once
#include <filesystem>
#include <ostream>

namespace tarvena {

// `tarvena print-stamps SHEET.pdf`: the dataset's stamps on one A4 page at their printed size,
// with their names and crop marks, for a user to print and show the camera.
int printStamps(const std::filesystem::path& out, const std::filesystem::path& dataset,
                const std::filesystem::path& designs, std::ostream& err);

}  // namespace tarvena
