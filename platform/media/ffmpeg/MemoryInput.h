#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include "platform/files/Result.h"

struct AVIOContext;

namespace runtime {

// Bytes in memory that FFmpeg reads as a file: a seekable input over them, so a sound or a film a
// bundle carried is demuxed where it lies. The bytes must outlive it, and it must outlive the
// format context whose input it is (FFmpeg leaves an input of the caller's to the caller).
class MemoryInput {
public:
    static Result<std::unique_ptr<MemoryInput>> over(std::span<const std::uint8_t> bytes);
    ~MemoryInput();
    MemoryInput(const MemoryInput&) = delete;
    MemoryInput& operator=(const MemoryInput&) = delete;

    AVIOContext* context() const { return io_; }

private:
    explicit MemoryInput(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    static int read(void* opaque, std::uint8_t* into, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    AVIOContext* io_ = nullptr;
};

}  // namespace runtime
