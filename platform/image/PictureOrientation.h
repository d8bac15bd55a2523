#pragma once

#include "platform/core/Picture.h"

namespace runtime {

// Turns a picture as stored into the picture as seen, by an EXIF orientation: 2 to 4 mirror or
// turn it half round in place, 5 to 8 swap its sides and take a second buffer as large; 1, or
// anything that is no orientation, leaves it as it is.
class PictureOrientation {
public:
    static Picture upright(Picture picture, int orientation);
};

}  // namespace runtime
