/*
 * Turns a change to a widget into a trace line and, for the widgets the user operates, into
 * listener calls. A setter given the value already held returns without doing either. Otherwise
 * the new value is stored first, then traced, and the listeners run last, so a listener that reads
 * the widget sees the new value.
 */
#include "platform/core/Ui.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/Sprite.h"
#include "platform/core/World.h"

namespace runtime {

void Image::setSprite(std::shared_ptr<const Sprite> s) {
    // Pointers are compared, not pictures: another Sprite object with the same content counts as a
    // change.
    if (s == sprite_) return;
    sprite_ = std::move(s);
    world().trace().emit(
        "sprite", object().name(),
        {bare("sprite", sprite_ ? TraceValue(sprite_->name) : TraceValue(std::monostate{}))});
}

void Image::setEnabled(bool e) {
    if (e == enabled()) return;
    Component::setEnabled(e);
    world().trace().emit("image", object().name(), {bare("enabled", e)});
}

void Text::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    world().trace().emit("text", object().name(), {bare("text", TraceText{text_})});
}

void Button::click() {
    if (!interactable || !enabled() || !object().activeInHierarchy()) return;
    invokeListeners(*this, onClick, calling_, {});
}

void Scrollbar::setValue(float v) {
    v = std::clamp(v, 0.f, 1.f);
    if (v == value_) return;
    value_ = v;
    world().trace().emit("scroll", object().name(), {bare("value", static_cast<double>(v))});
    invokeListeners(*this, onValueChanged, calling_, value_);
}

void Slider::setValue(float v) {
    // The range must not be inverted, as std::clamp needs minValue <= maxValue. With a range of 0
    // to 10, 12 is stored as 10, and a second 12 then changes nothing.
    v = std::clamp(v, minValue, maxValue);
    if (v == value_) return;
    display(v);
    invokeListeners(*this, onValueChanged, calling_, value_);
}

void Slider::display(float v) {
    v = std::clamp(v, minValue, maxValue);
    if (v == value_) return;
    value_ = v;
    world().trace().emit("scroll", object().name(), {bare("value", static_cast<double>(v))});
}

void InputField::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    // What a private field holds never reaches the trace, only that it was edited.
    world().trace().emit("input", object().name(),
                         {privateText ? flag("private", true) : bare("text", TraceText{text_})});
    invokeListeners(*this, onValueChanged, calling_, text_);
}

void InputField::type(std::string t) {
    setText(std::move(t));
    // Runs even when setText found the same text.
    endEdit();
}

void InputField::endEdit() {
    invokeListeners(*this, onEndEdit, calling_, text_);
}

}  // namespace runtime
