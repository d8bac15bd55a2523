#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Ui.h"

namespace runtime {

// A window onto content taller than itself: the content's children are laid one under the other
// (each as tall as its rectangle's size says) and only what falls inside this object's rectangle is
// drawn. The position picks the part shown: 1 the top, 0 the bottom. With a scrollbar the position
// is the bar's value; without one the view keeps its own, which starts at the top and moves as a
// finger drags the content.
class ScrollView final : public Component {
public:
    Ref<SceneObject> content;
    Ref<Scrollbar> scrollbar;
    float spacing = 0.f;  // canvas units between two children

    float position() const;
    // Clamped to [0, 1]; through the scrollbar when there is one, which then tells its listeners.
    void setPosition(float v);

    template <class V>
    void describe(V& v) {
        v.field("content", content);
        v.field("scrollbar", scrollbar);
        v.field("spacing", spacing);
    }

private:
    float position_ = 1.f;
};

}  // namespace runtime
