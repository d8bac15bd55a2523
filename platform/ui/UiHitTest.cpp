/*
 * Finds the object a press reaches by scanning the drawn list from its end, where the topmost
 * entries are, and climbing from the first rectangle hit to a parent that takes input.
 */
#include "platform/ui/UiHitTest.h"

#include "platform/core/SceneObject.h"
#include "platform/core/ScrollView.h"
#include "platform/core/Ui.h"

namespace runtime::ui {

namespace {

bool takesInput(const SceneObject& o) {
    if (const Button* b = o.getComponent<Button>(); b && b->enabled() && b->interactable) return true;
    if (const InputField* f = o.getComponent<InputField>(); f && f->enabled()) return true;
    return o.getComponent<ScrollView>() || o.getComponent<Scrollbar>() || o.getComponent<Slider>();
}

}  // namespace

SceneObject* UiHitTest::at(const std::vector<UiHit>& drawn, float x, float y) {
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        const Rect& r = it->screen;
        // The right and bottom edges are left out, so of two rectangles side by side only one
        // claims a point on their shared edge.
        if (x < r.x || y < r.y || x >= r.x + r.width || y >= r.y + r.height) continue;
        for (SceneObject* o = it->object; o; o = o->parent())
            if (takesInput(*o)) return o;
        return nullptr;
    }
    return nullptr;
}

}  // namespace runtime::ui
