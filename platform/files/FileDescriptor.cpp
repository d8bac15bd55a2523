#include "platform/files/FileDescriptor.h"

#include <unistd.h>

namespace runtime {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

int FileDescriptor::close() {
    const int fd = fd_;
    fd_ = -1;
    // Not retried on EINTR: Linux releases the descriptor before it can be interrupted, and a
    // second close could hit a descriptor another thread has just opened.
    return ::close(fd);
}

}  // namespace runtime
