#include "platform/core/ScrollView.h"

#include <algorithm>

#include "platform/core/World.h"

namespace runtime {

float ScrollView::position() const {
    return scrollbar ? scrollbar->value() : position_;
}

void ScrollView::setPosition(float v) {
    if (Scrollbar* bar = scrollbar.get()) {
        bar->setValue(v);
        return;
    }
    v = std::clamp(v, 0.f, 1.f);
    if (v == position_) return;
    position_ = v;
    // Traced as a bar's move is: what the person scrolled to is part of what they see.
    world().trace().emit("scroll", object().name(), {bare("value", static_cast<double>(v))});
}

}  // namespace runtime
