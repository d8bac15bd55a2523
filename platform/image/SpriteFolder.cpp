/*
 * Turns PNG bytes into a shared texture, taken either from a named file in the folder or from
 * bytes the caller already holds. Both routes cap the byte count, then meet in one helper that
 * decodes under the side limit and has the picture memory admit the pixels. A failure at any step
 * comes back as an error that starts with the picture's name.
 */
#include "platform/image/SpriteFolder.h"

#include "platform/core/PictureMemory.h"
#include "platform/core/Trace.h"
#include "platform/files/FileReader.h"
#include "platform/image/PictureDecoder.h"

namespace runtime {

namespace {

Result<std::shared_ptr<const Texture>> decode(std::span<const std::uint8_t> bytes, const std::string& failed,
                                              PictureMemory& memory) {
    PictureLimits limits;
    limits.maxSide = SpriteFolder::kMaxSide;
    // PngDecoder leases the decoded size from this budget before it sizes its buffer: a 100x50
    // picture asks for 100 * 50 * 4 = 20000 bytes.
    limits.budget = &memory.decoding();
    auto picture = PictureDecoder::decodePng(bytes, limits);
    if (!picture) return Error{failed + picture.error().message};
    auto admitted = memory.admit(
        Texture{picture->width, picture->height, TextureFormat::RGBA32, std::move(picture->rgba)});
    if (!admitted) return Error{failed + admitted.error().message};
    return std::shared_ptr<const Texture>(std::move(*admitted));
}

}  // namespace

Result<std::shared_ptr<const Texture>> SpriteFolder::readFile(const std::string& file,
                                                              const std::string& name,
                                                              PictureMemory& memory) const {
    const std::string failed = "cannot read picture " + name + ": ";
    // Must come before the join below, because joining an absolute path with / drops the folder
    // altogether.
    if (!isPictureFileName(file))
        return Error{failed + Trace::quote(file) + " is not the file name of one of the app's pictures"};
    auto bytes = readFileBytes(folder_ / file, kMaxFileBytes);
    if (!bytes) return Error{failed + bytes.error().message};
    return decode(*bytes, failed + file + ": ", memory);
}

Result<std::shared_ptr<const Texture>> SpriteFolder::readBytes(std::span<const std::uint8_t> bytes,
                                                               const std::string& name,
                                                               PictureMemory& memory) const {
    const std::string failed = "cannot read picture " + name + ": ";
    // The same cap a file gets; exactly 4194304 bytes still pass.
    if (bytes.size() > kMaxFileBytes)
        return Error{failed + "more than " + std::to_string(kMaxFileBytes) + " bytes"};
    return decode(bytes, failed, memory);
}

}  // namespace runtime
