/*
 * Puts a finished temporary file in its target's place, or deletes it when that does not happen. A
 * non-empty temporary_ means the object still owns a file on disk; a rename, failed or not, and a
 * move each empty it, so the destructor then has nothing to delete. commit() flushes the folder
 * only after the rename, whose result that flush has to cover.
 */
#include "platform/files/PendingFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/files/FileDescriptor.h"
#include "platform/files/WriteFailure.h"

namespace runtime {

PendingFile::PendingFile(std::filesystem::path temporary, std::filesystem::path file)
    : temporary_(std::move(temporary)), file_(std::move(file)) {}

// A moved-from path has an unspecified value, so the source is emptied explicitly; otherwise its
// destructor could delete the file now owned here.
PendingFile::PendingFile(PendingFile&& other) noexcept
    : temporary_(std::exchange(other.temporary_, {})), file_(std::move(other.file_)) {}

PendingFile::~PendingFile() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

Result<void> PendingFile::rename() {
    if (temporary_.empty()) return Error{"cannot write " + file_.string() + ": nothing to put in place"};
    if (::rename(temporary_.c_str(), file_.c_str()) != 0) {
        // Saved first, because unlink may overwrite errno.
        const int code = errno;
        ::unlink(std::exchange(temporary_, {}).c_str());
        return writeFailure(file_, "cannot rename the new version into place", code);
    }
    temporary_.clear();
    return {};
}

Result<void> PendingFile::syncFolder() {
    auto folder = file_.parent_path();
    if (folder.empty()) folder = ".";
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.isOpen()) return writeFailure(file_, "cannot open its folder to flush it", errno);
    int result;
    do {
        result = ::fsync(dir.get());
    } while (result != 0 && errno == EINTR);
    if (result != 0) return writeFailure(file_, "flushing its folder failed", errno);
    return {};
}

Result<void> PendingFile::commit() {
    if (auto renamed = rename(); !renamed) return renamed;
    return syncFolder();
}

}  // namespace runtime
