#pragma once
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "platform/core/DecodeBudget.h"
#include "platform/core/Texture.h"
#include "platform/files/Result.h"

namespace runtime {

// A bound on the memory of every picture the app holds at once: a screen of rows that each point
// at a huge picture must not take the phone's memory. Textures are admitted against it and give
// their bytes back when the last sprite that shows them goes. Safe from any thread.
class PictureMemory : public std::enable_shared_from_this<PictureMemory> {
public:
    static constexpr std::size_t kDefaultLimit = 64u << 20;

    explicit PictureMemory(std::size_t limit = kDefaultLimit) : limit_(limit) {}

    // The admitted texture, or why there is no room for it. Must be owned by a shared_ptr:
    // admitted textures keep it alive until they go.
    Result<std::shared_ptr<const Texture>> admit(Texture texture);

    std::size_t held() const;
    std::size_t limit() const { return limit_; }

    // What the pictures on their way in may take while they are decoded.
    DecodeBudget& decoding() { return decoding_; }

private:
    void giveBack(std::size_t bytes);

    const std::size_t limit_;
    mutable std::mutex mutex_;
    std::size_t held_ = 0;
    DecodeBudget decoding_;
};

}  // namespace runtime
