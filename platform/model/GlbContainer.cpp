/*
 * Cuts a binary glTF file into its JSON and binary chunks without copying. split checks size,
 * magic, version and declared length first, then walks the chunks from the end of the header. The
 * spans it returns point into the caller's bytes, which must outlive them.
 */
#include "platform/model/GlbContainer.h"

#include <fmt/format.h>

#include "platform/files/LittleEndian.h"

namespace runtime {

namespace {

// Values are read little-endian, so the low byte, 0x67, comes first in the file.
constexpr std::uint32_t kMagic = 0x46546C67;  // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;
constexpr std::uint32_t kBinaryChunk = 0x004E4942;
constexpr std::size_t kHeaderBytes = 12, kChunkHeaderBytes = 8;

}  // namespace

Result<GlbChunks> GlbContainer::split(std::span<const std::uint8_t> file, const ModelLimits& limits) {
    if (file.size() > limits.maxFileBytes)
        return Error{
            fmt::format("{} bytes is more than the {} a model may have", file.size(), limits.maxFileBytes)};
    // The shortest file let through has 12 + 8 = 20 bytes: the header and one chunk header.
    if (file.size() < kHeaderBytes + kChunkHeaderBytes)
        return Error{fmt::format("{} bytes is too short for a binary glTF file", file.size())};
    LittleEndianReader header(file.first(kHeaderBytes));
    if (header.get<std::uint32_t>() != kMagic) return Error{"not a binary glTF file (wrong magic)"};
    if (const auto version = header.get<std::uint32_t>(); version != 2)
        return Error{fmt::format("glTF version {} is not supported (this build reads 2)", version)};
    if (const auto length = header.get<std::uint32_t>(); length != file.size())
        return Error{fmt::format("the header gives {} bytes, the file has {}", length, file.size())};

    GlbChunks chunks;
    // `at` never passes the file's size, so the subtractions below cannot wrap.
    std::size_t at = kHeaderBytes;
    for (int index = 0; at < file.size(); ++index) {
        if (file.size() - at < kChunkHeaderBytes) return Error{"a chunk header is cut short"};
        LittleEndianReader chunk(file.subspan(at, kChunkHeaderBytes));
        const std::size_t length = chunk.get<std::uint32_t>();
        const auto type = chunk.get<std::uint32_t>();
        at += kChunkHeaderBytes;
        // The claimed length is compared with what remains, before the span is cut. In a 100-byte
        // file the first body starts at 20, so 81 is refused.
        if (length > file.size() - at)
            return Error{
                fmt::format("chunk {} claims {} bytes, only {} follow", index, length, file.size() - at)};
        const auto body = file.subspan(at, length);
        at += length;
        // JSON must come first and a binary chunk may follow; a second chunk of another type, or a
        // third chunk, is an error.
        if (index == 0) {
            if (type != kJsonChunk) return Error{"the first chunk is not the JSON description"};
            if (length > limits.maxJsonBytes)
                return Error{
                    fmt::format("a description of {} bytes is more than {}", length, limits.maxJsonBytes)};
            chunks.json = body;
        } else if (index == 1 && type == kBinaryChunk) {
            chunks.binary = body;
        } else {
            return Error{fmt::format("unexpected chunk {} after the description and its buffer", index)};
        }
    }
    return chunks;
}

}  // namespace runtime
