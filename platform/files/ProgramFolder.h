#pragma once
#include <filesystem>
#include <optional>

namespace runtime {

// Where the running program's file is, for the files installed beside it.
class ProgramFolder {
public:
    // The folder of the program's file (links resolved); the current folder when the system does
    // not say.
    static std::filesystem::path path();
    // The nearest folder that holds `relative`: the program's own folder or one above it. An
    // install is found this way wherever it was copied to, and so is the build tree, laid out as
    // one, from any of its programs.
    static std::optional<std::filesystem::path> nearestHolding(const std::filesystem::path& relative);
};

}  // namespace runtime
