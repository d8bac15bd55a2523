#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Ui.h"

namespace runtime {

// A window onto content taller than itself: the content's children are laid one under the other
// (each as tall as its rectangle's size says) and only what falls inside this object's rectangle is
// drawn. The scrollbar's value picks the part shown: 1 the top, 0 the bottom; without a scrollbar
// the top.
class ScrollView final : public Component {
public:
    Ref<SceneObject> content;
    Ref<Scrollbar> scrollbar;
    float spacing = 0.f;  // canvas units between two children

    template <class V>
    void describe(V& v) {
        v.field("content", content);
        v.field("scrollbar", scrollbar);
        v.field("spacing", spacing);
    }
};

}  // namespace runtime
