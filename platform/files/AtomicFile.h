#pragma once
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/files/PendingFile.h"
#include "platform/files/Result.h"

namespace runtime {

// Replaces a file's contents so that a crash at any moment leaves either the old or the new contents
// on disk, never a mix: the bytes go to a temporary file beside the target (written in full, retried
// when interrupted, flushed to the disk, closed), which is then renamed over the target; the folder
// is flushed last so that the rename itself survives a power cut. Every writer of the project goes
// through here. Errors read "cannot write FILE: REASON"; on any error the target is untouched and the
// temporary removed. Folders are not created: the caller decides where files may appear.
class AtomicFile {
public:
    using Bytes = std::span<const std::uint8_t>;

    static Result<void> write(const std::filesystem::path& file, std::string_view bytes);
    static Result<void> write(const std::filesystem::path& file, Bytes bytes);

    // The first half of write(): the parts, one after the other, whole and flushed under a temporary
    // name. The caller puts them in place with the PendingFile.
    static Result<PendingFile> prepare(const std::filesystem::path& file, std::initializer_list<Bytes> parts);

    // Creates the folder that `file` will be in, when missing.
    static Result<void> createFolderFor(const std::filesystem::path& file);

    // Every temporary name for `file` starts with this; see removeLeftovers.
    static std::string temporaryPrefix(const std::filesystem::path& file);
    // Removes the temporaries that writes to `file` cut short by a crash left behind. Those of this
    // process are kept: another writer here may be filling one now.
    static void removeLeftovers(const std::filesystem::path& file);
    // The same for every file of a folder.
    static void removeLeftoversIn(const std::filesystem::path& folder);

    // Moves `file` to "<file>.damaged-<n>" with the first n that is free, never replacing anything.
    static Result<std::filesystem::path> moveAside(const std::filesystem::path& file);
};

}  // namespace runtime
