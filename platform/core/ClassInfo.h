#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace runtime {

class Behaviour;
class Camera;
class Collider;
class Component;
class FieldVisitor;
class Transform;
struct ControllerHit;

// What the runtime knows of a component class: how to make one, copy one and visit its
// description, and what the class is. Every fact is settled by the compiler when the class is
// described; the frame, the physics world and input ask these instead of casting.
struct ClassInfo {
    std::string name;
    std::unique_ptr<Component> (*create)() = nullptr;
    std::unique_ptr<Component> (*copy)(const Component&) = nullptr;
    void (*visit)(Component&, FieldVisitor&) = nullptr;

    bool isTransform = false;
    bool isBehaviour = false;  // gets the lifecycle calls
    bool isCollider = false;
    bool isCamera = false;
    // A behaviour that overrides OnTriggerEnter or OnTriggerExit.
    bool hearsTriggers = false;
    // The tags of the objects whose trigger contacts it hears, when the class names them in
    // `triggerTags`; empty: every tag.
    std::vector<std::string> triggerTags;
    // A behaviour that overrides OnTap.
    bool handlesTaps = false;
    bool handlesControllerHits = false;
    bool rendersAfterCamera = false;  // overrides OnPostRender

    // Whether a behaviour of this class hears trigger contacts with an object of that tag.
    bool hearsTriggersWith(std::string_view tag) const {
        if (!hearsTriggers) return false;
        if (triggerTags.empty()) return true;
        for (const auto& t : triggerTags)
            if (t == tag) return true;
        return false;
    }

    template <class T>
    static ClassInfo describe(std::string name);
};

namespace detail {
// Whether T has its own version of a Behaviour callback (a member pointer of another class than
// Behaviour's own).
template <class Member>
constexpr bool overridden = !std::is_same_v<Member, void (Behaviour::*)()>;
}  // namespace detail

template <class T>
ClassInfo ClassInfo::describe(std::string name) {
    ClassInfo info;
    info.name = std::move(name);
    info.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    info.copy = [](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(c));
    };
    info.visit = [](Component& c, FieldVisitor& v) { static_cast<T&>(c).describe(v); };
    info.isTransform = std::is_base_of_v<Transform, T>;
    info.isBehaviour = std::is_base_of_v<Behaviour, T>;
    info.isCollider = std::is_base_of_v<Collider, T>;
    info.isCamera = std::is_base_of_v<Camera, T>;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
        info.hearsTriggers = !std::is_same_v<decltype(&T::OnTriggerEnter), void (Behaviour::*)(Collider&)> ||
                             !std::is_same_v<decltype(&T::OnTriggerExit), void (Behaviour::*)(Collider&)>;
        if constexpr (requires { T::triggerTags; })
            for (std::string_view tag : T::triggerTags) info.triggerTags.emplace_back(tag);
        info.handlesTaps = detail::overridden<decltype(&T::OnTap)>;
        info.rendersAfterCamera = detail::overridden<decltype(&T::OnPostRender)>;
        info.handlesControllerHits =
            !std::is_same_v<decltype(&T::OnControllerColliderHit), void (Behaviour::*)(const ControllerHit&)>;
    }
    return info;
}

}  // namespace runtime
