#pragma once
#include <memory>
#include <string>
#include <typeinfo>

namespace runtime {

class Component;
class FieldVisitor;

// What the runtime knows of a component class: how to make one, copy one and visit its
// description. One per class, made on first use; the registry gives it a name.
struct ClassInfo {
    std::string name;
    const std::type_info* type;
    std::unique_ptr<Component> (*create)();
    std::unique_ptr<Component> (*copy)(const Component&);
    void (*visit)(Component&, FieldVisitor&);

    template <class T>
    static ClassInfo& of();
};

template <class T>
ClassInfo& ClassInfo::of() {
    static ClassInfo info{
        "",
        &typeid(T),
        []() -> std::unique_ptr<Component> { return std::make_unique<T>(); },
        [](const Component& c) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(c));
        },
        [](Component& c, FieldVisitor& v) { static_cast<T&>(c).describe(v); },
    };
    return info;
}

}  // namespace runtime
