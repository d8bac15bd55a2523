#pragma once
#include <vector>

#include "platform/ui/UiHit.h"

namespace runtime::ui {

// What a press at a screen point reaches: the topmost object drawn there, or the nearest object
// above it that takes input (an interactable button, an input field, a scroll view, a scrollbar or
// a slider). Null when nothing is drawn there or what is on top takes no input: a panel over a
// button keeps the button from being pressed through it.
class UiHitTest {
public:
    static SceneObject* at(const std::vector<UiHit>& drawn, float x, float y);
};

}  // namespace runtime::ui
