/*
 * Ties a scene object's components, active flags and place in the tree together. The tree is held
 * by the transforms, so parent and child lookups go through them, and a change of active state
 * travels down the same links. New components get their owner and class info first and are
 * announced to the world afterwards. Lookups skip components that are no longer alive.
 */
#include "platform/core/SceneObject.h"

#include <cmath>

#include "platform/core/Trace.h"
#include "platform/core/World.h"

namespace runtime {

SceneObject::SceneObject(World& world, std::string name, bool isTemplate)
    : world_(&world), name_(std::move(name)), template_(isTemplate) {
    auto t = std::make_unique<Transform>();
    // Taken before the move empties t. components_ owns the transform; this pointer stays good
    // when the vector grows, because only the unique_ptr moves.
    transform_ = t.get();
    attach(std::move(t), world.classes().of<Transform>());
}

SceneObject::~SceneObject() {
    // The body runs before the members are destroyed, so components_ is still there to be marked
    // dead.
    kill();
}

ClassRegistry& SceneObject::classes() const {
    return world_->classes();
}

SceneObject* SceneObject::parent() const {
    return transform_->parent() ? &transform_->parent()->object() : nullptr;
}

SceneObject* SceneObject::child(std::size_t index) const {
    auto* t = transform_->child(index);
    return t ? &t->object() : nullptr;
}

void SceneObject::refreshHierarchy() {
    SceneObject* p = parent();
    bool now = active_ && (!p || p->activeInHierarchy_);
    // Children depend on this object only through the cached flag, so when it is unchanged the
    // whole subtree is already right and the walk stops.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    world_->touch();
    for (auto* c : transform_->children()) c->object().refreshHierarchy();
}

void SceneObject::setActive(bool active) {
    if (active == active_) return;
    // Read before the flag changes, to compare with the state afterwards. Under an inactive
    // parent, setActive(true) is still traced, but both readings are false, so nothing wakes or is
    // deactivated.
    bool wasActive = activeInHierarchy();
    active_ = active;
    refreshHierarchy();
    if (!template_) world_->trace().emit("active", name_, {bare("active", active)});
    bool isActive = activeInHierarchy();
    if (!wasActive && isActive) world_->awakeSubtree(*this);
    if (wasActive && !isActive) world_->deactivated(*this);
}

void SceneObject::attach(std::unique_ptr<Component> c, const ClassInfo& info) {
    c->owner_ = this;
    // Only the address is kept, so the ClassInfo must outlive the component.
    c->info_ = &info;
    components_.push_back(std::move(c));
}

Component* SceneObject::addComponent(const ClassInfo& info) {
    attach(info.create(), info);
    Component* c = components_.back().get();
    world_->componentAdded(*c);
    return c;
}

Object* SceneObject::refTarget(const RefKind& kind) {
    switch (kind.takes) {
        case RefKind::Takes::Object:
            return this;
        case RefKind::Takes::Transform:
            return transform_;
        case RefKind::Takes::Component:
            // The first live match in the order of attachment wins.
            for (auto& c : components_)
                if (c->isAlive() && kind.accepts(c.get())) return c.get();
    }
    return nullptr;
}

RefKind sceneObjectRefKind() {
    return {"SceneObject", RefKind::Takes::Object,
            [](Object* o) { return dynamic_cast<SceneObject*>(o) != nullptr; }};
}

RefKind transformRefKind() {
    return {"Transform", RefKind::Takes::Transform,
            [](Object* o) { return dynamic_cast<Transform*>(o) != nullptr; }};
}

Component* SceneObject::getComponent(const std::string& className) const {
    for (auto& c : components_)
        if (c->isAlive() && c->className() == className) return c.get();
    return nullptr;
}

}  // namespace runtime

namespace runtime {

namespace {
// Three decimals: enough to see where a thing is, and float noise never shows as 1e-07.
std::vector<double> rounded(const glm::vec3& v, bool angles) {
    std::vector<double> out;
    for (int i = 0; i < 3; ++i) {
        double d = std::round(static_cast<double>(v[i]) * 1000.0) / 1000.0;
        // Done after rounding, so angles that round to -180 fold too: -179.9996 becomes -180, then
        // 180.
        if (angles && d <= -180.0) d += 360.0;
        // Turns negative zero into plain zero: -0.0004 rounds to -0.0.
        out.push_back(d == 0 ? 0.0 : d);
    }
    return out;
}
}  // namespace

std::vector<TraceField> SceneObject::inspection() const {
    std::vector<TraceField> fields{{"position", rounded(transform_->position(), false)},
                                   {"rotation", rounded(transform_->eulerAngles(), true)},
                                   {"active", active_},
                                   {"activeInHierarchy", activeInHierarchy_}};
    for (const auto& c : components_) c->inspect(fields);
    return fields;
}

}  // namespace runtime
