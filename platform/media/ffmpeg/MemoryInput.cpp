/*
 * Presents a span of bytes to FFmpeg as a seekable input through two callbacks. FFmpeg hands the
 * object back to read and seek as the opaque pointer, so it must stay at one address while the
 * context is in use. Both callbacks share at_, which stays between 0 and the number of bytes.
 */
#include "platform/media/ffmpeg/MemoryInput.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/mem.h>
}

namespace runtime {

namespace {

constexpr int kBufferBytes = 32 * 1024;

}  // namespace

Result<std::unique_ptr<MemoryInput>> MemoryInput::over(std::span<const std::uint8_t> bytes) {
    std::unique_ptr<MemoryInput> input(new MemoryInput(bytes));
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    if (!buffer) return Error{"out of memory"};
    // On success the context holds the buffer and the destructor frees both; on failure the buffer
    // is still ours to free.
    input->io_ = avio_alloc_context(buffer, kBufferBytes, 0, input.get(), &MemoryInput::read, nullptr,
                                    &MemoryInput::seek);
    if (!input->io_) {
        av_free(buffer);
        return Error{"out of memory"};
    }
    return input;
}

MemoryInput::~MemoryInput() {
    if (!io_) return;
    // The buffer may have been replaced by FFmpeg since; the context's is the one to free.
    av_freep(&io_->buffer);
    avio_context_free(&io_);
}

int MemoryInput::read(void* opaque, std::uint8_t* into, int size) {
    auto* self = static_cast<MemoryInput*>(opaque);
    const std::size_t left = self->bytes_.size() - self->at_;
    if (left == 0) return AVERROR_EOF;
    const std::size_t n = std::min(left, static_cast<std::size_t>(std::max(size, 0)));
    std::memcpy(into, self->bytes_.data() + self->at_, n);
    self->at_ += n;
    return static_cast<int>(n);
}

std::int64_t MemoryInput::seek(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<MemoryInput*>(opaque);
    const auto size = static_cast<std::int64_t>(self->bytes_.size());
    std::int64_t to = 0;
    // AVSEEK_FORCE is a flag added to whence, so it is masked off before the cases are compared.
    switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE:
            return size;
        case SEEK_SET:
            to = offset;
            break;
        case SEEK_CUR:
            to = static_cast<std::int64_t>(self->at_) + offset;
            break;
        case SEEK_END:
            to = size + offset;
            break;
        default:
            return AVERROR(EINVAL);
    }
    // The end itself is allowed, and the next read there reports end of file. With 100 bytes,
    // SEEK_END and -10 give 90.
    if (to < 0 || to > size) return AVERROR(EINVAL);
    self->at_ = static_cast<std::size_t>(to);
    return to;
}

}  // namespace runtime
