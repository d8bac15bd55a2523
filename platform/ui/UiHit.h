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
};

}  // namespace runtime::ui
