#pragma once
#include <filesystem>
#include <ostream>
#include <vector>

namespace tarvena {

// `tarvena dataset build`: the tracker's dataset file from its description and the stamps' designs.
int buildTrackerDataset(const std::filesystem::path& description, const std::filesystem::path& designs,
                        const std::filesystem::path& out, std::ostream& err);

// `tarvena track PICTURE...`: for each picture, the stamps the tracker sees in it, with their
// corners and the number of features that agree on them.
int trackPictures(const std::vector<std::filesystem::path>& pictures, const std::filesystem::path& dataset,
                  double fovDegrees, std::ostream& out, std::ostream& err);

}  // namespace tarvena
