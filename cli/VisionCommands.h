#pragma once
#include <filesystem>
#include <ostream>
#include <vector>

namespace tarvena {

// `tarvena dataset build`: the tracker's dataset file from its description and the stamps' designs.
int buildTrackerDataset(const std::filesystem::path& description, const std::filesystem::path& designs,
                        const std::filesystem::path& out, std::ostream& err);

enum class TrackOutput {
    // A line per stamp seen, "FILE: NAME inliers=N corners=(x,y) ... [distance=D]", or
    // "FILE: no stamp", or "FILE: unreadable REASON"; the file, names and reason escaped as the
    // trace escapes words, so no name can make a line of its own or pass a terminal control.
    Text,
    // A JSON object a line per picture: {"file", "stamps": [{"name", "corners": [[x, y] x4],
    // "inliers", "status", "distance"?}]} or {"file", "error"}.
    Json,
};

// `tarvena track PICTURE...`: for each picture, the stamps the tracker sees in it, with their
// corners and the number of features that agree on them. Every picture gets its output, an
// unreadable one too (its reason also goes to `err`, and the status is then 1).
int trackPictures(const std::vector<std::filesystem::path>& pictures, const std::filesystem::path& dataset,
                  double fovDegrees, TrackOutput format, std::ostream& out, std::ostream& err);

}  // namespace tarvena
