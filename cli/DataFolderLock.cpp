#include "cli/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "cli/AppHost.h"

namespace tarvena {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    const auto file = folder / ".lock";
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0)
        throw LaunchError("cannot lock data folder " + folder.string() + ": " +
                          std::generic_category().message(errno));
    int rc;
    do {
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        if (error == EWOULDBLOCK)
            throw LaunchError("data folder " + folder.string() + " is in use by another tarvena");
        throw LaunchError("cannot lock data folder " + folder.string() + ": " +
                          std::generic_category().message(error));
    }
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace tarvena
