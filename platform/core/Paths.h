#pragma once
#include <filesystem>

namespace runtime {

// The app's folders: packaged streaming assets (read-only), persistent data and application data.
struct Paths {
    std::filesystem::path streamingAssets;
    std::filesystem::path persistentData;
    std::filesystem::path applicationData;
};

}  // namespace runtime
