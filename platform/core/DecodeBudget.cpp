/*
 * Shares a fixed number of bytes among threads: a caller blocks until its request fits, and the
 * returned lease gives the bytes back when destroyed or overwritten.
 */
#include "platform/core/DecodeBudget.h"

#include <string>

namespace runtime {

DecodeBudget::Lease& DecodeBudget::Lease::operator=(Lease&& other) noexcept {
    if (this != &other) {
        release();
        budget_ = other.budget_;
        bytes_ = other.bytes_;
        other.budget_ = nullptr;
    }
    return *this;
}

void DecodeBudget::Lease::release() {
    if (budget_) budget_->giveBack(bytes_);
    // Clearing the pointer makes a second release do nothing, so bytes return once.
    budget_ = nullptr;
}

Result<DecodeBudget::Lease> DecodeBudget::lease(std::size_t bytes) {
    if (bytes > limit_) {
        return Error{"decoding needs " + std::to_string(bytes) + " bytes, over the " +
                     std::to_string(limit_) + "-byte decoding budget"};
    }
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return held_ + bytes <= limit_; });
    held_ += bytes;
    return Lease(this, bytes);
}

std::size_t DecodeBudget::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

void DecodeBudget::giveBack(std::size_t bytes) {
    {
        std::lock_guard lock(mutex_);
        held_ -= bytes;
    }
    // Waiters ask for different sizes, so all are woken to test their own.
    freed_.notify_all();
}

}  // namespace runtime
