#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace runtime::test {

// TIFF data as an EXIF segment holds it, written number by number in either byte order, so a
// test can build a well-formed directory or any lie about offsets and counts.
class TiffWriter {
public:
    explicit TiffWriter(bool bigEndian = false) : big_(bigEndian) {}
    TiffWriter& bytes(std::initializer_list<std::uint8_t> values) {
        for (std::uint8_t value : values) data_.push_back(value);
        return *this;
    }
    TiffWriter& u16(std::uint32_t value) {
        return big_ ? bytes({std::uint8_t(value >> 8), std::uint8_t(value)})
                    : bytes({std::uint8_t(value), std::uint8_t(value >> 8)});
    }
    TiffWriter& u32(std::uint32_t value) {
        return big_ ? u16(value >> 16).u16(value & 0xFFFF) : u16(value & 0xFFFF).u16(value >> 16);
    }
    // Byte order, 42 and the first directory's offset.
    TiffWriter& header(std::uint32_t directory = 8) {
        return bytes(big_ ? std::initializer_list<std::uint8_t>{'M', 'M'}
                          : std::initializer_list<std::uint8_t>{'I', 'I'})
            .u16(42)
            .u32(directory);
    }
    // One directory entry: tag, type, count and the four bytes of its value, a short one first.
    TiffWriter& entry(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint16_t value) {
        return u16(tag).u16(type).u32(count).u16(value).u16(0);
    }
    const std::vector<std::uint8_t>& data() const { return data_; }

private:
    bool big_;
    std::vector<std::uint8_t> data_;
};

// A directory holding the one orientation tag, as a camera writes it.
inline std::vector<std::uint8_t> orientationTiff(int orientation, bool bigEndian = false) {
    return TiffWriter(bigEndian)
        .header()
        .u16(1)
        .entry(0x0112, 3, 1, std::uint16_t(orientation))
        .u32(0)
        .data();
}

// The JPEG with an EXIF segment of `tiff` first after its start marker, where cameras put it.
inline std::vector<std::uint8_t> withExif(const std::vector<std::uint8_t>& jpeg,
                                          const std::vector<std::uint8_t>& tiff) {
    const std::size_t length = 2 + 6 + tiff.size();
    if (jpeg.size() < 2 || length > 0xFFFF) throw std::runtime_error("no room for the EXIF segment");
    const std::uint8_t head[] = {
        jpeg[0], jpeg[1], 0xFF, 0xE1, std::uint8_t(length >> 8), std::uint8_t(length), 'E', 'x',
        'i',     'f',     0,    0};
    // Byte by byte: GCC 12's optimiser takes an insert that grows a short vector for an overflow.
    std::vector<std::uint8_t> out;
    out.reserve(jpeg.size() + 2 + length);
    for (std::uint8_t byte : head) out.push_back(byte);
    for (std::uint8_t byte : tiff) out.push_back(byte);
    for (std::size_t at = 2; at < jpeg.size(); ++at) out.push_back(jpeg[at]);
    return out;
}

}  // namespace runtime::test
