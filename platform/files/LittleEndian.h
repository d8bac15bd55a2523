/*
 * Turns numbers, text and raw bytes into a flat byte sequence and back, in the same byte order on
 * any host because values are taken apart and rebuilt by shifts. No types or lengths are stored,
 * so the reader has to ask for the same types and sizes in the order they were written. Its reads
 * share one bounds check, which moves the position and remembers a failure.
 */
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace runtime {

// Appends little-endian values to a byte vector.
class LittleEndianWriter {
public:
    explicit LittleEndianWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    template <class T>
    requires std::is_arithmetic_v<T>
    void put(T value) {
        using U = std::conditional_t<
            sizeof(T) == 1, std::uint8_t,
            std::conditional_t<sizeof(T) == 2, std::uint16_t,
                               std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
        U bits = std::bit_cast<U>(value);
        // Lowest byte first: the 16-bit value 0x1234 is appended as 0x34, 0x12.
        for (std::size_t i = 0; i < sizeof(T); ++i)
            out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void bytes(std::span<const std::uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
    void text(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }

private:
    std::vector<std::uint8_t>& out_;
};

// Reads little-endian values from a byte span. A read past the end fails the reader (and every
// later read) instead of reading out of bounds; check ok() once after a run of reads.
class LittleEndianReader {
public:
    explicit LittleEndianReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    template <class T>
    requires std::is_arithmetic_v<T> T get() {
        using U = std::conditional_t<
            sizeof(T) == 1, std::uint8_t,
            std::conditional_t<sizeof(T) == 2, std::uint16_t,
                               std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;
        if (!take(sizeof(T))) return T{};
        U bits = 0;
        // take() has already moved at_ past the value, so its bytes start at at_ - sizeof(T).
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits |= static_cast<U>(U(bytes_[at_ - sizeof(T) + i]) << (8 * i));
        return std::bit_cast<T>(bits);
    }
    // Returns a view into the source, not a copy. It is empty on failure as well as for n = 0;
    // ok() tells the two apart.
    std::span<const std::uint8_t> bytes(std::size_t n) {
        if (!take(n)) return {};
        return bytes_.subspan(at_ - n, n);
    }
    std::string text(std::size_t n) {
        auto b = bytes(n);
        return std::string(b.begin(), b.end());
    }
    bool ok() const { return ok_; }
    std::size_t remaining() const { return ok_ ? bytes_.size() - at_ : 0; }

private:
    bool take(std::size_t n) {
        // at_ never passes the size, so this subtraction cannot wrap, whereas at_ + n could for a
        // huge n.
        if (!ok_ || n > bytes_.size() - at_) {
            ok_ = false;
            return false;
        }
        at_ += n;
        return true;
    }
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

}  // namespace runtime
