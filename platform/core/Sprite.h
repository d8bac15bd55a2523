#pragma once

#include <memory>
#include <string>

#include "platform/core/Texture.h"

namespace runtime {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
};

// What a UI image shows: a rectangle of a texture with a pivot and a scale.
struct Sprite {
    std::string name;
    std::shared_ptr<const Texture> texture;  // null for sprites that are named resources only
    Rect rect;
    float pivotX = 0.5f, pivotY = 0.5f;
    float pixelsPerUnit = 100.f;
};

}  // namespace runtime
