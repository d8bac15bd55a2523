/*
 * Holds an exclusive flock on a ".lock" file in the data folder through an open descriptor, which
 * the lock object owns and closes to release it; the file itself stays behind.
 */
#include "cli/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tarvena {

runtime::Result<std::unique_ptr<DataFolderLock>> DataFolderLock::acquire(
    const std::filesystem::path& folder) {
    const std::string cannot = "cannot lock data folder " + folder.string() + ": ";
    const auto file = folder / ".lock";
    // Close-on-exec keeps a program started from here from inheriting the descriptor, which would
    // hold the lock after the app has ended.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return runtime::Error{cannot + std::generic_category().message(errno), errno};
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first, because close may change errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return runtime::Error{cannot + "it is in use by another tarvena", error};
        return runtime::Error{cannot + std::generic_category().message(error), error};
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace tarvena
