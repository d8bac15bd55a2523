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

bool invokeMethod(Component& target, const std::string& method, std::span<const Value> args) {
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

void keepRoom(const std::vector<Listener>& listeners, std::vector<Listener>& spare) {
    if (spare.size() < listeners.size()) spare.assign(listeners.begin(), listeners.end());
}

void invokeListeners(Component& owner, const std::vector<Listener>& listeners, std::vector<Listener>& spare,
                     const Value& eventValue) {
    // Taken out of `spare` while they run: an event a listener raises on the same owner copies
    // into room of its own, and `spare` is written back only while its owner lives.
    std::vector<Listener> calls = std::move(spare);
    calls.assign(listeners.begin(), listeners.end());
    const Ref<Component> keeper(&owner);
    for (auto& l : calls) {
        Component* c = l.target.get();
        if (!c) continue;
        bool ok = invokeMethod(*c, l.method, l.args);
        if (!ok && l.args.empty() && !std::holds_alternative<std::monostate>(eventValue))
            ok = invokeMethod(*c, l.method, std::span<const Value>(&eventValue, 1));
        if (!ok)
            c->world().log().error("Listener " + c->className() + "." + l.method + " could not be called");
    }
    if (keeper) spare = std::move(calls);
}

}  // namespace runtime
