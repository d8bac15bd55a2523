#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ClassInfo.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Object.h"

namespace runtime {

class SceneObject;
class World;
class FieldVisitor;
struct TraceField;

// Something attached to a scene object. Engine components and the app's behaviours alike.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    ~Component() override = default;

    SceneObject& object() const { return *owner_; }
    World& world() const;
    const ClassInfo& classInfo() const { return *info_; }
    const std::string& className() const { return info_->name; }
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    virtual void setEnabled(bool e);

    // The runtime's own components hook in here when their object first becomes active
    // (behaviours get Awake instead).
    virtual void awoken() {}

    // What keeps this component from working where it stands, found once the scene or bundle it
    // came in is built whole (an animation naming an object that is not below it): the field and
    // why. The loader refuses the description with it.
    struct Misplacement {
        std::string field, what;
    };
    virtual std::optional<Misplacement> misplaced() const { return std::nullopt; }

    // What a scenario's `inspect` of the object shows of this component, after the object's
    // placement and active flag (a character controller adds whether it is grounded).
    virtual void inspect(std::vector<TraceField>& /*fields*/) const {}

    // Fields and methods, for the loader, cloning and listeners.
    void visit(FieldVisitor& v) { info_->visit(*this, v); }
    template <class V>
    void describe(V&) {}

private:
    friend class SceneObject;
    friend class World;
    SceneObject* owner_ = nullptr;
    const ClassInfo* info_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;

    void die() { markDead(); }
};

}  // namespace runtime
