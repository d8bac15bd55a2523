#include "platform/core/UiRect.h"

#include <algorithm>

namespace runtime {

Rect UiRect::place(const Rect& parent) const {
    const float left = parent.x + anchorMin.x * parent.width;
    const float top = parent.y + anchorMin.y * parent.height;
    const float spanX = (anchorMax.x - anchorMin.x) * parent.width;
    const float spanY = (anchorMax.y - anchorMin.y) * parent.height;
    // A rectangle turned inside out by its anchors or a negative size is empty, never negative.
    const float width = std::max(0.f, spanX + size.x);
    const float height = std::max(0.f, spanY + size.y);
    const float pivotX = left + pivot.x * spanX + position.x;
    const float pivotY = top + pivot.y * spanY + position.y;
    return {pivotX - pivot.x * width, pivotY - pivot.y * height, width, height};
}

}  // namespace runtime
