#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "platform/files/Result.h"
#include "platform/vision/StampDataset.h"

namespace runtime {

// Makes the tracker's dataset from its description (the ".xml": target names and printed sizes)
// and one design picture per target ("<name>.png" in the designs folder).
class StampDatasetBuilder {
public:
    // The dataset, or why it cannot be made, naming the file at fault.
    static Result<StampDataset> build(const std::filesystem::path& description,
                                      const std::filesystem::path& designs);
};

}  // namespace runtime
