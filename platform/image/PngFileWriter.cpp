/*
 * Encodes the whole picture in memory before the write begins, so one that cannot be encoded
 * leaves an existing file untouched.
 */
#include "platform/image/PngFileWriter.h"

#include <fmt/format.h>

#include "platform/files/AtomicFile.h"
#include "platform/image/PngEncoder.h"

namespace runtime {

Result<void> writePngFile(const std::filesystem::path& path, const Picture& picture, PngEffort effort) {
    const std::vector<std::uint8_t> bytes = PngEncoder::encode(picture, effort);
    // The encoder gives no reason, so the message carries the picture's size instead.
    if (bytes.empty()) {
        return Error{fmt::format("cannot write {}: cannot encode a {}x{} picture as PNG", path.string(),
                                 picture.width, picture.height)};
    }
    return AtomicFile::write(path, AtomicFile::Bytes(bytes));
}

}  // namespace runtime
