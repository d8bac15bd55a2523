/*
 * Replaces a file's content as a whole, so a reader sees either the old bytes or the new ones. The
 * bytes go to a temporary file in the same folder, are flushed, and are then renamed over the
 * target, after which the folder is flushed too. Temporaries left by interrupted writes are found
 * again by their shared name prefix, and an existing file can be renamed to a numbered copy
 * instead of being overwritten.
 */
#include "platform/settings/AtomicFile.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace runtime {

namespace {

std::string reason(int error) {
    return std::generic_category().message(error);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // close() reports the write-back errors some file systems only notice at the end.
    int close() {
        int fd = fd_;
        // Cleared before the call, so the destructor cannot close the same number again after
        // another open has received it.
        fd_ = -1;
        return ::close(fd);
    }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take fewer bytes than asked: if 4096 of 10000 go out, the next round offers
        // the remaining 5904.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

int fsyncRetrying(int fd) {
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result;
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    auto folder = file.parent_path();
    // A bare file name has an empty parent path, which cannot be opened or listed, so the current
    // folder stands in for it.
    return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

std::string AtomicFile::temporaryPrefix(const std::filesystem::path& file) {
    return file.filename().string() + ".tmp-";
}

std::optional<std::string> AtomicFile::write(const std::filesystem::path& file, std::string_view bytes) {
    auto fail = [&](std::string_view what, int error) {
        return fmt::format("cannot write {}: {}: {}", file.string(), what, reason(error));
    };
    const auto folder = folderOf(file);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail("cannot create the folder", ec.value());

    // The process id keeps two processes that share a data folder from writing into one temporary file.
    const auto temporary = folder / fmt::format("{}{}", temporaryPrefix(file), ::getpid());
    Descriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.get() < 0) return fail("cannot create the temporary file", errno);
    // The error code arrives by value, so the unlink cannot overwrite the errno being reported.
    auto abandon = [&](std::string_view what, int error) {
        ::unlink(temporary.c_str());
        return fail(what, error);
    };
    if (!writeAll(out.get(), bytes)) return abandon("write failed", errno);
    // Must come before the rename; otherwise a crash could leave the final name pointing at data
    // that never reached the disk.
    if (fsyncRetrying(out.get()) != 0) return abandon("flush failed", errno);
    if (out.close() != 0) return abandon("close failed", errno);
    if (::rename(temporary.c_str(), file.c_str()) != 0) return abandon("rename failed", errno);

    // The rename itself lasts through a crash only once the folder is flushed. The temporary name
    // is gone by now, so failures from here on have nothing to unlink.
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return fail("cannot open the folder to flush it", errno);
    if (fsyncRetrying(dir.get()) != 0) return fail("flushing the folder failed", errno);
    return std::nullopt;
}

void AtomicFile::removeLeftovers(const std::filesystem::path& file) {
    const auto prefix = temporaryPrefix(file);
    std::error_code ec;
    // A folder that is missing or cannot be read sets the error code and ends the loop quietly.
    for (std::filesystem::directory_iterator it(folderOf(file), ec), end; !ec && it != end;
         it.increment(ec)) {
        const auto name = it->path().filename().string();
        // Something must follow the prefix: for "a.json", "a.json.tmp-812" matches but
        // "a.json.tmp-" does not.
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

AtomicFile::Moved AtomicFile::moveAside(const std::filesystem::path& file) {
    // A bound keeps a folder full of old copies from turning this into an endless loop.
    constexpr int kMostCopies = 100000;
    for (int n = 1; n <= kMostCopies; ++n) {
        std::filesystem::path target = file;
        target += fmt::format(".damaged-{}", n);
        // The kernel checks and renames in one step, so an earlier copy is never replaced. If
        // ".damaged-1" exists the call fails with EEXIST and the next round tries ".damaged-2".
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return {target, {}};
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) {
            return {std::nullopt, fmt::format("cannot move {} aside: {}", file.string(), reason(errno))};
        }
        // File systems without RENAME_NOREPLACE: check first; the window is harmless for a single app.
        struct stat info;
        if (::lstat(target.c_str(), &info) == 0) continue;
        if (::rename(file.c_str(), target.c_str()) == 0) return {target, {}};
        return {std::nullopt, fmt::format("cannot move {} aside: {}", file.string(), reason(errno))};
    }
    return {std::nullopt,
            fmt::format("cannot move {} aside: {} damaged copies already exist", file.string(), kMostCopies)};
}

}  // namespace runtime
