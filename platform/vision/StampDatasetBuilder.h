#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/vision/StampDataset.h"

namespace runtime {

// Makes the tracker's dataset from its description (the ".xml": target names and printed sizes)
// and one design picture per target ("<name>.png" in the designs folder).
class StampDatasetBuilder {
public:
    struct Built {
        std::optional<StampDataset> dataset;
        std::string error;
    };
    static Built build(const std::filesystem::path& description, const std::filesystem::path& designs);
};

}  // namespace runtime
