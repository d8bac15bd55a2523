#pragma once
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace tarvena {

// Database connections shared by the server's threads: each thread leases one for a few
// statements and gives it back, so no lock is held while a statement runs. At most `limit` are
// open; they are opened when first needed. A connection whose lease is discarded is closed, and a
// new one is opened in its place when needed (after a lost server, say).
template <class Connection>
class ConnectionPool {
public:
    using Opener = std::function<std::unique_ptr<Connection>()>;

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
            : pool_(&pool), connection_(std::move(connection)) {}
        Lease(Lease&& other) noexcept
            : pool_(std::exchange(other.pool_, nullptr)), connection_(std::move(other.connection_)) {}
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (pool_ != nullptr) pool_->giveBack(std::move(connection_));
        }

        Connection& operator*() const { return *connection_; }
        Connection* operator->() const { return connection_.get(); }
        void discard() { connection_.reset(); }

    private:
        ConnectionPool* pool_;
        std::unique_ptr<Connection> connection_;
    };

    ConnectionPool(Opener open, std::size_t limit) : open_(std::move(open)), limit_(limit) {}

    // Waits while every connection is leased. Throws what the opener throws.
    Lease acquire() {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return !idle_.empty() || leased_ + idle_.size() < limit_; });
        ++leased_;
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(connection));
        }
        lock.unlock();
        try {
            return Lease(*this, open_());
        } catch (...) {
            giveBack(nullptr);
            throw;
        }
    }

private:
    void giveBack(std::unique_ptr<Connection> connection) {
        {
            std::lock_guard lock(mutex_);
            --leased_;
            if (connection) idle_.push_back(std::move(connection));
        }
        released_.notify_one();
    }

    Opener open_;
    std::size_t limit_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::size_t leased_ = 0;
};

}  // namespace tarvena
