#pragma once
#include "platform/core/Sprite.h"

namespace runtime {
class SceneObject;
}

namespace runtime::ui {

// A UI object as last drawn: its rectangle on the screen in pixels, cut to what its clip let show.
struct UiHit {
    SceneObject* object = nullptr;
    Rect screen;
    // A scroll view: how far its content moves between its top and its bottom, in pixels.
    float scrollRange = 0.f;
};

}  // namespace runtime::ui
