/*
 * Reads a whole file into a string or a byte vector through one shared template, so both forms
 * obey the same limit and refusals. The path is opened first and then judged by fstat on the open
 * descriptor, so the checks and the reads concern the same file even if the name is replaced
 * meanwhile. Failures come back as an Error carrying an errno code.
 */
#include "platform/files/FileReader.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include "platform/files/FileDescriptor.h"

namespace runtime {
namespace {

Error cannotRead(const std::filesystem::path& file, std::string_view reason, int code) {
    return Error{fmt::format("cannot read {}: {}", file.string(), reason), code};
}

Error cannotRead(const std::filesystem::path& file, int code) {
    return cannotRead(file, std::generic_category().message(code), code);
}

template <class Bytes>
Result<Bytes> readInto(const std::filesystem::path& file, std::size_t largest, FileKinds kinds) {
    // Opened without blocking, so that a pipe with no writer in the file's place cannot hang here.
    FileDescriptor in(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!in.isOpen()) return cannotRead(file, errno);
    struct stat info;
    if (::fstat(in.get(), &info) != 0) return cannotRead(file, errno);
    if (S_ISDIR(info.st_mode)) return cannotRead(file, EISDIR);
    const bool regular = S_ISREG(info.st_mode);
    if (!regular) {
        if (kinds == FileKinds::RegularOnly) return cannotRead(file, "it is not a regular file", EINVAL);
        const int flags = ::fcntl(in.get(), F_GETFL);
        // Blocking is restored for the reads: otherwise a pipe that is empty for the moment would
        // give EAGAIN, which the loop below reports as a failure.
        if (flags < 0 || ::fcntl(in.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return cannotRead(file, errno);
    }
    const auto tooLarge = [&] {
        return cannotRead(file, fmt::format("it is larger than {} bytes", largest), EFBIG);
    };
    if (regular && static_cast<std::uintmax_t>(info.st_size) > largest) return tooLarge();

    // One byte more than expected, so that a file that grew since fstat is noticed.
    const std::size_t ceiling = largest < SIZE_MAX ? largest + 1 : largest;
    const std::size_t expected = regular ? static_cast<std::size_t>(info.st_size) : 64 * 1024;
    Bytes out;
    // With a limit of 10, a 10-byte file gets 11 bytes of room, so the read that finds its end
    // needs no resize.
    out.resize(std::min(expected, ceiling - 1) + 1);
    std::size_t done = 0;
    for (;;) {
        // This always adds room: a buffer filled to the ceiling holds more than `largest` and was
        // refused below. A zero-length read would return 0 and pass for the end of the file.
        if (done == out.size()) out.resize(std::min(out.size() * 2, ceiling));
        const ssize_t n = ::read(in.get(), out.data() + done, out.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return cannotRead(file, errno);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
        if (done > largest) return tooLarge();
    }
    out.resize(done);
    return out;
}

}  // namespace

Result<std::string> readFile(const std::filesystem::path& file, std::size_t largest, FileKinds kinds) {
    return readInto<std::string>(file, largest, kinds);
}

Result<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& file, std::size_t largest,
                                                FileKinds kinds) {
    return readInto<std::vector<std::uint8_t>>(file, largest, kinds);
}

}  // namespace runtime
