/*
 * Keeps a running byte count of admitted textures, raised in admit and lowered by the deleter of
 * the pointer it returns.
 */
#include "platform/core/PictureMemory.h"

#include <fmt/format.h>

namespace runtime {

Result<std::shared_ptr<const Texture>> PictureMemory::admit(Texture texture) {
    const std::size_t bytes = texture.data.size();
    {
        std::lock_guard lock(mutex_);
        // held_ stays within limit_, so this subtraction cannot wrap, while held_ + bytes could.
        // With 70 of 100 held, 30 fits and 31 is refused.
        if (bytes > limit_ - held_) {
            return Error{
                fmt::format("pictures held already take {} of the {} bytes allowed, this one needs {}", held_,
                            limit_, bytes)};
        }
        held_ += bytes;
    }
    auto self = shared_from_this();
    return std::shared_ptr<const Texture>(new Texture(std::move(texture)), [self, bytes](const Texture* t) {
        delete t;
        self->giveBack(bytes);
    });
}

std::size_t PictureMemory::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

void PictureMemory::giveBack(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    held_ -= bytes;
}

}  // namespace runtime
