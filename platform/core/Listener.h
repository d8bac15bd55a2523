#pragma once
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
bool invokeMethod(Component& target, const std::string& method, const std::vector<Value>& args);
// Calls each live listener; a listener without arguments of its own receives `eventValue`.
void invokeListeners(const std::vector<Listener>& listeners, const Value& eventValue);
// Whether the component's class describes a method of that name.
bool hasMethod(Component& target, const std::string& method);

}  // namespace runtime
