#include "platform/core/Listener.h"

#include "platform/core/World.h"

namespace runtime {

namespace {
// Finds one method in a class description and calls it.
class MethodCaller final : public FieldVisitor {
public:
    MethodCaller(Component& self, const std::string& name, std::span<const Value> args)
        : self_(self), name_(name), args_(args) {}
    bool found = false;
    bool called = false;

    void methodEntry(const char* name, const MethodThunk& thunk) override {
        if (called || name_ != name) return;
        found = true;
        if (probeOnly) return;
        if (thunk.arity == args_.size()) called = thunk.invoke(thunk.member, self_, args_);
    }
    bool probeOnly = false;

private:
    Component& self_;
    const std::string& name_;
    std::span<const Value> args_;
};
}  // namespace

bool invokeMethod(Component& target, const std::string& method, const std::vector<Value>& args) {
    MethodCaller caller(target, method, args);
    target.visit(caller);
    return caller.called;
}

bool hasMethod(Component& target, const std::string& method) {
    MethodCaller caller(target, method, {});
    caller.probeOnly = true;
    target.visit(caller);
    return caller.found;
}

void invokeListeners(const std::vector<Listener>& listeners, const Value& eventValue) {
    // Copied: a listener may change the scene, and with it this list.
    auto copy = listeners;
    for (auto& l : copy) {
        Component* c = l.target.get();
        if (!c) continue;
        bool ok = invokeMethod(*c, l.method, l.args);
        if (!ok && l.args.empty() && !std::holds_alternative<std::monostate>(eventValue))
            ok = invokeMethod(*c, l.method, {eventValue});
        if (!ok)
            c->world().log().error("Listener " + c->className() + "." + l.method + " could not be called");
    }
}

}  // namespace runtime
