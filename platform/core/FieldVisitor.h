#pragma once
#include <cstddef>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Value.h"

namespace runtime {

class SceneObject;
class Component;
class Transform;
struct AudioClip;
struct VideoClip;
struct Material;
struct Mesh;
struct Sprite;
struct Listener;
struct AnimationClip;
struct AnimatorController;

// How a Ref field is bound to an object: what the field accepts and what of a scene object
// it takes (the object itself, its transform, or its first component the field accepts; see
// SceneObject::refTarget).
struct RefKind {
    enum class Takes { Object, Transform, Component };
    const char* typeName;
    Takes takes;
    bool (*accepts)(Object*);
};

// A list of Refs of some element type, seen without knowing the type.
class RefList {
public:
    virtual ~RefList() = default;
    virtual std::size_t size() const = 0;
    virtual void resize(std::size_t n) = 0;
    virtual RefBase& at(std::size_t i) = 0;
};

// A bound operation of a class, called with scene-file or event arguments.
struct MethodThunk {
    const void* member;  // points at the member-function pointer, valid during the visit only
    bool (*invoke)(const void* member, Component& self, std::span<const Value> args);
    std::size_t arity;
};

// The kinds of Refs to a scene object and to a transform; the rest are components of their type.
RefKind sceneObjectRefKind();
RefKind transformRefKind();

template <class T>
RefKind refKindOf() {
    if constexpr (std::is_same_v<T, SceneObject>)
        return sceneObjectRefKind();
    else if constexpr (std::is_same_v<T, Transform>)
        return transformRefKind();
    else
        return {typeid(T).name(), RefKind::Takes::Component,
                [](Object* o) { return dynamic_cast<T*>(o) != nullptr; }};
}

// Visits the described fields and methods of a class. One description serves the scene
// loader, cloning, listeners and tests; each of them is a visitor.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    // Each kind of field; a visitor overrides the ones it works on, the rest pass by.
    virtual void field(const char*, bool&) {}
    virtual void field(const char*, int&) {}
    virtual void field(const char*, float&) {}
    virtual void field(const char*, std::string&) {}
    virtual void field(const char*, glm::vec2&) {}
    virtual void field(const char*, glm::vec3&) {}
    virtual void field(const char*, glm::vec4&) {}
    virtual void field(const char*, std::vector<glm::vec3>&) {}
    virtual void field(const char*, std::shared_ptr<const AudioClip>&) {}
    virtual void field(const char*, std::shared_ptr<const VideoClip>&) {}
    virtual void field(const char*, std::shared_ptr<const Material>&) {}
    virtual void field(const char*, std::shared_ptr<const Sprite>&) {}
    virtual void field(const char*, std::shared_ptr<const Mesh>&) {}
    virtual void field(const char*, std::shared_ptr<const AnimationClip>&) {}
    virtual void field(const char*, std::shared_ptr<const AnimatorController>&) {}
    virtual void field(const char*, std::vector<Listener>&) {}
    virtual void refField(const char*, RefBase&, const RefKind&) {}
    virtual void refListField(const char*, RefList&, const RefKind&) {}
    virtual void methodEntry(const char*, const MethodThunk&) {}

    template <class T>
    void field(const char* name, Ref<T>& ref) {
        refField(name, ref, refKindOf<T>());
    }
    template <class T>
    void field(const char* name, std::vector<Ref<T>>& refs) {
        struct Adapter final : RefList {
            explicit Adapter(std::vector<Ref<T>>& r) : v(r) {}
            std::size_t size() const override { return v.size(); }
            void resize(std::size_t n) override { v.resize(n); }
            RefBase& at(std::size_t i) override { return v[i]; }
            std::vector<Ref<T>>& v;
        } adapter(refs);
        refListField(name, adapter, refKindOf<T>());
    }

    template <class C, class... A>
    void method(const char* name, void (C::*fn)(A...)) {
        MethodThunk thunk{&fn, &invokeMember<C, A...>, sizeof...(A)};
        methodEntry(name, thunk);
    }

private:
    template <class C, class... A>
    static bool invokeMember(const void* member, Component& self, std::span<const Value> args);
};

// Converts a scene or event value to a parameter type; false when it does not fit.
template <class P>
bool convertValue(const Value& v, P& out) {
    using T = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<T, bool>) {
        if (auto b = std::get_if<bool>(&v)) return out = *b, true;
        if (auto i = std::get_if<int>(&v)) return out = *i != 0, true;
    } else if constexpr (std::is_same_v<T, int>) {
        if (auto i = std::get_if<int>(&v)) return out = *i, true;
    } else if constexpr (std::is_same_v<T, float>) {
        if (auto f = std::get_if<float>(&v)) return out = *f, true;
        if (auto i = std::get_if<int>(&v)) return out = static_cast<float>(*i), true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (auto s = std::get_if<std::string>(&v)) return out = *s, true;
    }
    return false;
}

template <class C, class... A>
bool FieldVisitor::invokeMember(const void* member, Component& self, std::span<const Value> args) {
    using Fn = void (C::*)(A...);
    if (args.size() != sizeof...(A)) return false;
    auto& target = dynamic_cast<C&>(self);
    Fn fn = *static_cast<const Fn*>(member);
    std::tuple<std::remove_cvref_t<A>...> converted;
    bool ok = true;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((ok = ok && convertValue(args[I], std::get<I>(converted))), ...);
    }
    (std::index_sequence_for<A...>{});
    if (!ok) return false;
    std::apply([&](auto&... a) { (target.*fn)(a...); }, converted);
    return true;
}

}  // namespace runtime
