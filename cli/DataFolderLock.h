#pragma once
#include <filesystem>
#include <memory>

#include "platform/files/Result.h"

namespace tarvena {

// An advisory lock on the data folder, held for as long as the app runs there: two apps on one
// folder would each take the other's temporary files for leftovers of a crash and delete them.
// The lock goes with the process, so a crash never leaves the folder locked.
class DataFolderLock {
public:
    // The lock, or why not: another app holds the folder, or the lock file cannot be made.
    static runtime::Result<std::unique_ptr<DataFolderLock>> acquire(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace tarvena
