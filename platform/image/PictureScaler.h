#pragma once

#include "platform/core/Picture.h"

namespace runtime {

// Shrinks a picture so that its longer side is at most `side` pixels, keeping its proportions;
// a picture that already fits is returned as it is. Never enlarges.
class PictureScaler {
public:
    static Picture fit(Picture picture, int side);
};

}  // namespace runtime
