#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace runtime {

// Replaces a file's contents so that a crash at any moment leaves either the old or the new contents on
// disk, never a mix: the bytes go to a temporary file beside the target, which is flushed to the disk and
// then renamed over the target; the folder is flushed last so the rename itself survives a power cut.
class AtomicFile {
public:
    // The prefix of every temporary name for `file`; anything with this prefix is a leftover of a write
    // that never finished and may be removed before the next one.
    static std::string temporaryPrefix(const std::filesystem::path& file);

    // Returns an error text ("cannot write FILE: reason") or nothing on success. The folder is created
    // when missing.
    static std::optional<std::string> write(const std::filesystem::path& file, std::string_view bytes);

    // Removes leftovers of unfinished writes to `file`.
    static void removeLeftovers(const std::filesystem::path& file);

    // Moves `file` to "<file>.damaged-<n>" with the first n that is free, never replacing anything.
    // Returns the new path, or an error text.
    struct Moved {
        std::optional<std::filesystem::path> path;
        std::string error;
    };
    static Moved moveAside(const std::filesystem::path& file);
};

}  // namespace runtime
