#pragma once
#include <unistd.h>

namespace tarvena {

// A file descriptor owned by whoever holds it last (a reply sent from a file, say).
class OpenFile {
public:
    explicit OpenFile(int descriptor) : fd_(descriptor) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace tarvena
