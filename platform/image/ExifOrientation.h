#pragma once

#include <cstdint>
#include <span>

#include "platform/files/Result.h"

namespace runtime {

// How a photo is turned to be seen: the orientation tag of its EXIF data, 1 (as stored) to 8.
class ExifOrientation {
public:
    // `tiff` is the EXIF segment's TIFF data. Only the first directory is read, where the tag
    // lives: no offset in it is followed to another directory, so a chain that loops or runs off
    // costs nothing. Data too short, a directory or entry past the end, or a value that is no
    // orientation is an error saying which; a directory without the tag is 1.
    static Result<int> read(std::span<const std::uint8_t> tiff);
};

}  // namespace runtime
