#pragma once

#include <cstdint>
#include <span>

namespace runtime {

// What the segments before a JPEG's first scan say that TurboJPEG does not tell: whether the frame
// is progressive, and whether an Adobe segment is there (its CMYK is stored inverted). The walk
// reads each segment's length only, never past the bytes given, and stops at the first scan or at
// anything that is not a marker.
struct JpegMarkers {
    bool progressive = false;
    bool adobe = false;

    static JpegMarkers read(std::span<const std::uint8_t> bytes);
};

}  // namespace runtime
