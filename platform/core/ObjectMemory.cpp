#include "platform/core/ObjectMemory.h"

#include <algorithm>

namespace runtime::objectMemory {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepSpares = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepSpares = false;
#else
constexpr bool kKeepSpares = true;
#endif
#else
constexpr bool kKeepSpares = true;
#endif

constexpr std::size_t kGrain = 16;      // block sizes are multiples of this
constexpr std::size_t kLargest = 1024;  // larger requests go to the heap and back directly
constexpr std::size_t kSizes = kLargest / kGrain;
constexpr std::size_t kSpareBytes = 64 * 1024;  // kept of each size at most

struct Block {
    Block* next;
};

// Plain data, so that it stays usable after the thread's destructors ran: objects freed that
// late go straight back to the heap.
struct Spares {
    Block* first[kSizes];
    std::size_t count[kSizes];
    bool closed;
};
thread_local Spares spares{};

struct ReturnSpares {
    ~ReturnSpares() {
        spares.closed = true;
        for (std::size_t i = 0; i < kSizes; ++i)
            while (Block* b = spares.first[i]) {
                spares.first[i] = b->next;
                ::operator delete(b);
            }
    }
};
thread_local ReturnSpares returnSpares;

std::size_t sizeIndex(std::size_t bytes) {
    return (std::max<std::size_t>(bytes, 1) - 1) / kGrain;
}

}  // namespace

void* allocate(std::size_t bytes) {
    if (bytes > kLargest) return ::operator new(bytes);
    const std::size_t i = sizeIndex(bytes);
    if (Block* b = spares.first[i]) {
        spares.first[i] = b->next;
        --spares.count[i];
        return b;
    }
    return ::operator new((i + 1) * kGrain);
}

void release(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (bytes > kLargest) return ::operator delete(block);
    const std::size_t i = sizeIndex(bytes);
    if (!kKeepSpares || spares.closed || (spares.count[i] + 1) * (i + 1) * kGrain > kSpareBytes)
        return ::operator delete(block);
    static_cast<void>(&returnSpares);  // made on first use: the thread's spares go back when it ends
    auto* b = static_cast<Block*>(block);
    b->next = spares.first[i];
    spares.first[i] = b;
    ++spares.count[i];
}

}  // namespace runtime::objectMemory
