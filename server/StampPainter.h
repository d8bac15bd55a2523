#pragma once
#include <cstddef>

#include "platform/core/Picture.h"

namespace tarvena {

// Draws the sample catalogue's pictures: a perforated stamp with a coloured frame and one simple
// shape. Colours, shape and size follow from the stamp's index, so every stamp looks different
// and the same index always gives the same picture.
class StampPainter {
public:
    static runtime::Picture paint(std::size_t index);
};

}  // namespace tarvena
