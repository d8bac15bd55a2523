#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace runtime {

// 64-bit FNV-1a. Used where a hash must be the same in every build and on every run
// (file names, checksums on disk), which std::hash does not promise.
class Fnv1a {
public:
    static constexpr std::uint64_t kOffset = 0xcbf29ce484222325ull;
    static constexpr std::uint64_t kPrime = 0x100000001b3ull;

    void add(std::span<const std::uint8_t> bytes) {
        std::uint64_t h = hash_;
        for (std::uint8_t b : bytes) {
            h ^= b;
            h *= kPrime;
        }
        hash_ = h;
    }
    void add(std::string_view text) {
        add(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    }
    std::uint64_t value() const { return hash_; }

    static std::uint64_t of(std::span<const std::uint8_t> bytes) {
        Fnv1a f;
        f.add(bytes);
        return f.value();
    }
    static std::uint64_t of(std::string_view text) {
        Fnv1a f;
        f.add(text);
        return f.value();
    }

private:
    std::uint64_t hash_ = kOffset;
};

}  // namespace runtime
