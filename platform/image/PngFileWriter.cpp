#include "platform/image/PngFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/image/PngEncoder.h"

namespace runtime {

namespace {

bool fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

std::string systemReason(const std::string& what, const std::filesystem::path& file, int code) {
    return what + " " + file.string() + ": " + std::strerror(code);
}

// Unique per process and call, so two writers of the same file never share a temporary.
std::filesystem::path temporaryBeside(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temporary = path;
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return temporary;
}

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool writePngFile(const std::filesystem::path& path, const Picture& picture, std::string* error, PngEffort effort) {
    const std::vector<std::uint8_t> bytes = PngEncoder::encode(picture, effort);
    if (bytes.empty()) {
        return fail(error, "cannot encode a " + std::to_string(picture.width) + "x" +
                               std::to_string(picture.height) + " picture as PNG");
    }

    const std::filesystem::path temporary = temporaryBeside(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, systemReason("cannot create", temporary, errno));

    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        const int code = written ? errno : writeErrno;
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return fail(error, systemReason("cannot write", temporary, code));
    }

    std::error_code renameError;
    std::filesystem::rename(temporary, path, renameError);
    if (renameError) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return fail(error, "cannot replace " + path.string() + ": " + renameError.message());
    }
    return true;
}

}  // namespace runtime
