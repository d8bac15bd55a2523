#pragma once
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Listener.h"
#include "platform/core/TextStyle.h"

namespace runtime {

struct Sprite;

// A UI picture: shows a sprite while enabled.
class Image final : public Component {
public:
    // Multiplies the sprite's pixels; the whole colour of an image without a picture.
    glm::vec4 color{1.f};
    std::shared_ptr<const Sprite> sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<const Sprite> s);
    void setEnabled(bool e) override;

    template <class V>
    void describe(V& v) {
        v.field("sprite", sprite_);
        v.field("color", color);
    }

private:
    std::shared_ptr<const Sprite> sprite_;
};

class Text final : public Component {
public:
    TextStyle style;
    const std::string& text() const { return text_; }
    void setText(std::string t);

    template <class V>
    void describe(V& v) {
        v.field("text", text_);
        style.describe(v);
    }

private:
    std::string text_;
};

class Button final : public Component {
public:
    std::vector<Listener> onClick;
    bool interactable = true;
    // A press by the user: runs the click listeners when the button can be pressed.
    void click();
    void awoken() override { keepRoom(onClick, calling_); }

    template <class V>
    void describe(V& v) {
        v.field("onClick", onClick);
        v.field("interactable", interactable);
    }

private:
    std::vector<Listener> calling_;  // room for the listeners of an event, see invokeListeners
};

class Scrollbar final : public Component {
public:
    std::vector<Listener> onValueChanged;
    float value() const { return value_; }
    // Clamped to [0, 1]; listeners run only when the value changes.
    void setValue(float v);
    void awoken() override { keepRoom(onValueChanged, calling_); }

    template <class V>
    void describe(V& v) {
        v.field("value", value_);
        v.field("onValueChanged", onValueChanged);
    }

private:
    float value_ = 0.f;
    std::vector<Listener> calling_;  // room for the listeners of an event, see invokeListeners
};

// A slider: a value within [minValue, maxValue], listeners on change.
class Slider final : public Component {
public:
    std::vector<Listener> onValueChanged;
    float minValue = 0.f, maxValue = 1.f;
    float value() const { return value_; }
    void setValue(float v);
    // Shows `v` as a value set from elsewhere (a stored one at start): the listeners, which act on
    // what the user chooses, are not told.
    void display(float v);
    void awoken() override { keepRoom(onValueChanged, calling_); }

    template <class V>
    void describe(V& v) {
        v.field("value", value_);
        v.field("minValue", minValue);
        v.field("maxValue", maxValue);
        v.field("onValueChanged", onValueChanged);
    }

private:
    float value_ = 0.f;
    std::vector<Listener> calling_;  // room for the listeners of an event, see invokeListeners
};

class InputField final : public Component {
public:
    std::vector<Listener> onValueChanged;
    std::vector<Listener> onEndEdit;
    // What the user types here is private (names, addresses, messages): the trace then
    // shows only that the field was edited.
    bool privateText = false;
    TextStyle style;
    std::string placeholder;  // shown, fainter, while the field is empty
    const std::string& text() const { return text_; }
    void setText(std::string t);
    // The user typed `t` and left the field.
    void type(std::string t);
    // The user left the field after typing into it.
    void endEdit();
    void awoken() override {
        keepRoom(onValueChanged, calling_);
        keepRoom(onEndEdit, calling_);
    }

    template <class V>
    void describe(V& v) {
        v.field("text", text_);
        v.field("privateText", privateText);
        style.describe(v);
        v.field("placeholder", placeholder);
        v.field("onValueChanged", onValueChanged);
        v.field("onEndEdit", onEndEdit);
    }

private:
    std::string text_;
    std::vector<Listener> calling_;  // room for the listeners of an event, see invokeListeners
};

}  // namespace runtime
