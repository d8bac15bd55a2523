/*
 * Pulls the orientation out of a block of TIFF data by walking it once from the front. The header
 * gives the byte order, which TiffNumbers then applies to each number read, and the offset of the
 * first directory, whose entries are scanned until the tag turns up. TiffNumbers checks no bounds
 * itself, so read() proves each range lies within the data before it reads there.
 */
#include "platform/image/ExifOrientation.h"

#include <string>

namespace runtime {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kHeaderBytes = 8;  // byte order, 42, first directory's offset
constexpr std::size_t kEntryBytes = 12;  // tag, type, count, value

// Reads the TIFF data's numbers in the byte order its header names. Callers check the bounds.
class TiffNumbers {
public:
    TiffNumbers(std::span<const std::uint8_t> data, bool bigEndian) : data_(data), bigEndian_(bigEndian) {}
    std::uint16_t u16(std::size_t at) const {
        const std::uint16_t a = data_[at], b = data_[at + 1];
        return static_cast<std::uint16_t>(bigEndian_ ? a << 8 | b : b << 8 | a);
    }
    std::uint32_t u32(std::size_t at) const {
        // The halves change places as well as the bytes: little-endian 08 00 00 00 holds its low
        // half first and reads as 8.
        const std::uint32_t high = u16(bigEndian_ ? at : at + 2), low = u16(bigEndian_ ? at + 2 : at);
        return high << 16 | low;
    }

private:
    std::span<const std::uint8_t> data_;
    bool bigEndian_;
};

Error invalid(const std::string& why) {
    return Error{"EXIF: " + why};
}

}  // namespace

Result<int> ExifOrientation::read(std::span<const std::uint8_t> tiff) {
    if (tiff.size() < kHeaderBytes) return invalid("the data ends within its header");
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    const bool big = tiff[0] == 'M' && tiff[1] == 'M';
    if (!little && !big) return invalid("the byte order is neither II nor MM");
    const TiffNumbers numbers(tiff, big);
    if (numbers.u16(2) != 42) return invalid("the header's mark is not 42");
    const std::uint32_t directory = numbers.u32(4);
    // The size is at least 8 here, so the subtraction cannot wrap; it leaves room for the two-byte
    // entry count read next.
    if (directory < kHeaderBytes || directory > tiff.size() - 2) {
        return invalid("the first directory's offset " + std::to_string(directory) + " is outside the " +
                       std::to_string(tiff.size()) + " bytes of data");
    }
    const std::size_t entries = numbers.u16(directory);
    // With 26 bytes and the directory at 8, 16 remain after the count: one entry of 12 fits, two
    // are refused.
    if (entries * kEntryBytes > tiff.size() - directory - 2) {
        return invalid("the first directory's " + std::to_string(entries) + " entries run past the " +
                       std::to_string(tiff.size()) + " bytes of data");
    }
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + i * kEntryBytes;
        if (numbers.u16(entry) != kOrientationTag) continue;
        if (numbers.u16(entry + 2) != kShortType || numbers.u32(entry + 4) != 1)
            return invalid("the orientation is not one short number");
        // A short fills the first two bytes of the four-byte value field in either byte order;
        // read with u32, a big-endian 6 would come out as 393216.
        const int orientation = numbers.u16(entry + 8);
        if (orientation < 1 || orientation > 8)
            return invalid("orientation " + std::to_string(orientation) + " is not one of 1 to 8");
        return orientation;
    }
    return 1;
}

}  // namespace runtime
