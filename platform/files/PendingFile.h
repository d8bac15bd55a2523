#pragma once
#include <filesystem>

#include "platform/files/Result.h"

namespace runtime {

// A new version of a file, whole and flushed to the disk under a temporary name beside it, not yet
// in the file's place (AtomicFile::prepare makes one). Putting it in place is two steps, so that a
// writer whose readers share a lock can hold it for the rename alone and not for the flushes.
// Dropped before rename(), it removes its temporary and the file stays as it was.
class PendingFile {
public:
    PendingFile(std::filesystem::path temporary, std::filesystem::path file);
    PendingFile(PendingFile&& other) noexcept;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    PendingFile& operator=(PendingFile&&) = delete;
    ~PendingFile();

    // Renames the temporary over the file: readers see the old or the new contents, never a mix.
    Result<void> rename();
    // Flushes the folder, so that the rename survives a power cut.
    Result<void> syncFolder();
    // Both, in order.
    Result<void> commit();

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path temporary_;  // empty once renamed or given up
    std::filesystem::path file_;
};

}  // namespace runtime
