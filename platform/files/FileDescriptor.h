#pragma once

namespace runtime {

// Owns an open file descriptor and closes it once. close() is there for writers: it reports the
// write-back errors some file systems only notice at the end, which a destructor would swallow.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    ~FileDescriptor();

    bool isOpen() const { return fd_ >= 0; }
    int get() const { return fd_; }
    // 0 on success, -1 with errno set otherwise; the descriptor is released either way.
    int close();

private:
    int fd_;
};

}  // namespace runtime
