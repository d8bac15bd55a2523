#include "platform/core/Ui.h"

#include <algorithm>
#include <fmt/format.h>

#include "platform/core/World.h"
#include "platform/image/Sprite.h"

namespace runtime {

void Image::setSprite(std::shared_ptr<const Sprite> s) {
    if (s == sprite_) return;
    sprite_ = std::move(s);
    world().trace().emit("sprite", object().name(), sprite_ ? sprite_->name : "(none)");
}

void Image::setEnabled(bool e) {
    if (e == enabled()) return;
    Component::setEnabled(e);
    world().trace().emit("image", object().name(), e ? "true" : "false");
}

void Text::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    world().trace().emit("text", object().name(), Trace::quote(text_));
}

void Button::click() {
    if (!interactable || !enabled() || !object().activeInHierarchy()) return;
    invokeListeners(onClick, {});
}

void Scrollbar::setValue(float v) {
    v = std::clamp(v, 0.f, 1.f);
    if (v == value_) return;
    value_ = v;
    world().trace().emit("scroll", object().name(), fmt::format("{:g}", v));
    invokeListeners(onValueChanged, value_);
}

void Slider::setValue(float v) {
    v = std::clamp(v, minValue, maxValue);
    if (v == value_) return;
    value_ = v;
    world().trace().emit("scroll", object().name(), fmt::format("{:g}", v));
    invokeListeners(onValueChanged, value_);
}

void InputField::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    world().trace().emit("input", object().name(), privateText ? "(private)" : Trace::quote(text_));
    invokeListeners(onValueChanged, text_);
}

void InputField::type(std::string t) {
    setText(std::move(t));
    invokeListeners(onEndEdit, text_);
}

}  // namespace runtime
