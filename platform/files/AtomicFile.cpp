#include "platform/files/AtomicFile.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/files/FileDescriptor.h"
#include "platform/files/WriteFailure.h"

namespace runtime {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemporaryMarker = ".tmp-";

fs::path folderOf(const fs::path& file) {
    auto folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

bool writeAll(int fd, AtomicFile::Bytes bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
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

// "<pid>-<n>" after the marker (or "<pid>" alone, as earlier versions wrote); the pid, or nothing
// when the name is not one of our temporaries.
std::optional<long> writerOf(std::string_view afterMarker) {
    long pid = 0;
    const char* end = afterMarker.data() + afterMarker.size();
    auto [dash, ec] = std::from_chars(afterMarker.data(), end, pid);
    if (ec != std::errc()) return std::nullopt;
    if (dash == end) return pid;
    if (*dash != '-') return std::nullopt;
    unsigned long n = 0;
    auto [last, ec2] = std::from_chars(dash + 1, end, n);
    if (ec2 != std::errc() || last != end) return std::nullopt;
    return pid;
}

// Removes the names of `folder` for which `leftover(name)` holds, unless this process wrote them.
template <class Leftover>
void removeOthersTemporaries(const fs::path& folder, Leftover leftover) {
    const long ours = ::getpid();
    std::error_code ec;
    std::vector<fs::path> doomed;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto marker = name.rfind(kTemporaryMarker);
        if (marker == std::string::npos || !leftover(std::string_view(name).substr(0, marker))) continue;
        const auto writer = writerOf(std::string_view(name).substr(marker + kTemporaryMarker.size()));
        if (writer && *writer != ours) doomed.push_back(it->path());
    }
    for (const fs::path& path : doomed) fs::remove(path, ec);
}

}  // namespace

std::string AtomicFile::temporaryPrefix(const fs::path& file) {
    return file.filename().string() + std::string(kTemporaryMarker);
}

Result<PendingFile> AtomicFile::prepare(const fs::path& file, std::initializer_list<Bytes> parts) {
    // The rename would put a plain file in the place of a device or a pipe named as the target
    // (/dev/null given as an output, run with the rights to replace it): what was there is lost
    // and what was written never arrives. Only files are replaced (a folder refuses the rename).
    std::error_code ec;
    const auto existing = fs::status(file, ec);
    if (!ec && fs::exists(existing) && !fs::is_regular_file(existing) && !fs::is_directory(existing))
        return Error{fmt::format("cannot write {}: it is not a regular file", file.string()), EINVAL};
    // Unique per process and call: two processes sharing a data folder, or two threads here, never
    // write into one temporary.
    static std::atomic<unsigned long> counter{0};
    const fs::path temporary =
        folderOf(file) / fmt::format("{}{}-{}", temporaryPrefix(file), ::getpid(), ++counter);
    FileDescriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (!out.isOpen()) return writeFailure(file, "cannot create a temporary file beside it", errno);
    // From here on the pending file owns the temporary and removes it on any failure.
    PendingFile pending(temporary, file);
    for (Bytes part : parts)
        if (!writeAll(out.get(), part)) return writeFailure(file, "write failed", errno);
    if (fsyncRetrying(out.get()) != 0) return writeFailure(file, "flush failed", errno);
    if (out.close() != 0) return writeFailure(file, "close failed", errno);
    return pending;
}

Result<void> AtomicFile::write(const fs::path& file, Bytes bytes) {
    auto pending = prepare(file, {bytes});
    if (!pending) return pending.error();
    return pending->commit();
}

Result<void> AtomicFile::write(const fs::path& file, std::string_view bytes) {
    return write(file, Bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

Result<void> AtomicFile::createFolderFor(const fs::path& file) {
    std::error_code ec;
    fs::create_directories(folderOf(file), ec);
    if (ec) return writeFailure(file, "cannot create its folder", ec.value());
    return {};
}

void AtomicFile::removeLeftovers(const fs::path& file) {
    const std::string name = file.filename().string();
    removeOthersTemporaries(folderOf(file), [&](std::string_view target) { return target == name; });
}

void AtomicFile::removeLeftoversIn(const fs::path& folder) {
    removeOthersTemporaries(folder, [](std::string_view) { return true; });
}

Result<fs::path> AtomicFile::moveAside(const fs::path& file) {
    auto cannot = [&](int code) {
        return Error{
            fmt::format("cannot move {} aside: {}", file.string(), std::generic_category().message(code)),
            code};
    };
    // A bound keeps a folder full of old copies from turning this into an endless loop.
    constexpr int kMostCopies = 100000;
    for (int n = 1; n <= kMostCopies; ++n) {
        fs::path target = file;
        target += fmt::format(".damaged-{}", n);
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return cannot(errno);
        // File systems without RENAME_NOREPLACE: check first; the window is harmless for a single app.
        struct stat info;
        if (::lstat(target.c_str(), &info) == 0) continue;
        if (::rename(file.c_str(), target.c_str()) == 0) return target;
        return cannot(errno);
    }
    return Error{
        fmt::format("cannot move {} aside: {} damaged copies already exist", file.string(), kMostCopies)};
}

}  // namespace runtime
