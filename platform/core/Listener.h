#pragma once
#include <span>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Value.h"

namespace runtime {

class Component;

// A UI event bound in a scene to a described method of a component.
struct Listener {
    Ref<Component> target;
    std::string method;
    std::vector<Value> args;  // empty: the event's own value is passed, if the method takes one
};

// Calls a described method by name; false when the target has no such method or the
// arguments do not fit its parameters.
bool invokeMethod(Component& target, const std::string& method, std::span<const Value> args);
// Calls each live listener of `listeners`, a list `owner` holds; a listener without arguments of
// its own receives `eventValue`. Those called are the ones listed when the event began, as a
// listener may change the scene and with it the list: they are copied into `spare`, room `owner`
// keeps beside its lists from one event to the next, so that events allocate nothing once it has
// grown. A listener that destroys `owner` stops nothing: the copy left in hand is still called.
void invokeListeners(Component& owner, const std::vector<Listener>& listeners, std::vector<Listener>& spare,
                     const Value& eventValue);
// Grows `spare` to hold a copy of `listeners` now, at load, so that the owner's first event
// allocates nothing either.
void keepRoom(const std::vector<Listener>& listeners, std::vector<Listener>& spare);
// Whether the component's class describes a method of that name.
bool hasMethod(Component& target, const std::string& method);

}  // namespace runtime
