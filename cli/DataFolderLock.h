#pragma once
#include <filesystem>

namespace tarvena {

// An advisory lock on the data folder, held for as long as the app runs there: two apps on one
// folder would each take the other's temporary files for leftovers of a crash and delete them.
// The lock goes with the process, so a crash never leaves the folder locked.
class DataFolderLock {
public:
    // Throws LaunchError when another app holds the folder or the lock file cannot be made.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace tarvena
