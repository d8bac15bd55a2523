#pragma once
#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "platform/files/Result.h"

namespace runtime {

// The memory that decoders working side by side may take at once (their pixel and coefficient
// buffers, beside the pictures kept): a screen of rows that each point at a large picture is
// decoded a few at a time instead of all at once. Safe from any thread.
class DecodeBudget {
public:
    static constexpr std::size_t kDefaultLimit = 96u << 20;

    explicit DecodeBudget(std::size_t limit = kDefaultLimit) : limit_(limit) {}
    DecodeBudget(const DecodeBudget&) = delete;
    DecodeBudget& operator=(const DecodeBudget&) = delete;

    // Bytes held for one decode, given back when it goes.
    class Lease {
    public:
        Lease() = default;
        Lease(Lease&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) {
            other.budget_ = nullptr;
        }
        Lease& operator=(Lease&& other) noexcept;
        ~Lease() { release(); }

    private:
        friend class DecodeBudget;
        Lease(DecodeBudget* budget, std::size_t bytes) : budget_(budget), bytes_(bytes) {}
        void release();
        DecodeBudget* budget_ = nullptr;
        std::size_t bytes_ = 0;
    };

    // Waits until `bytes` fit beside what other decodes hold; refuses at once what could never
    // fit. Call off the main thread: the wait lasts as long as the other decodes.
    Result<Lease> lease(std::size_t bytes);

    std::size_t held() const;
    std::size_t limit() const { return limit_; }

private:
    void giveBack(std::size_t bytes);

    const std::size_t limit_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    std::size_t held_ = 0;
};

}  // namespace runtime
