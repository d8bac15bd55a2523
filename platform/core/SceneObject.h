#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Transform.h"

namespace runtime {

class World;

// A named thing in a scene (or, as a template, outside it) with a transform and components.
class SceneObject final : public Object {
public:
    SceneObject(World& world, std::string name, bool isTemplate);
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool isTemplate() const { return template_; }
    bool isDestroyed() const { return destroyed_; }

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    SceneObject* parent() const;
    SceneObject* child(std::size_t index) const;

    bool activeSelf() const { return active_; }
    // Kept up to date on every change of an active flag or a parent: the frame asks it of
    // every behaviour, every frame.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating runs Awake of components that never had it; deactivating ends the tasks
    // of every behaviour beneath. Traced when the flag changes.
    void setActive(bool active);
    // What a scenario's `inspect` shows: world position, rotation in Euler degrees, the active
    // flags, then what each component adds.
    std::vector<TraceField> inspection() const;

    template <class T>
    T* addComponent();
    Component* addComponent(const ClassInfo& info);

    template <class T>
    T* getComponent() const;
    Component* getComponent(const std::string& className) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive) const;
    using Components = std::vector<std::unique_ptr<Component>, ObjectAllocator<std::unique_ptr<Component>>>;
    const Components& components() const { return components_; }
    // What a Ref field of that kind takes of this object; null when it has nothing that fits.
    Object* refTarget(const RefKind& kind);

private:
    // The runtime's own builders and lifecycle: they set what a build or a destruction decides,
    // through the calls below, never through the fields.
    friend class World;
    friend class SceneLoader;
    friend class Transform;
    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool template_;
    bool destroyed_ = false;
    bool destroyQueued_ = false;
    bool listedRoot_ = false;  // in the world's list of roots
    // Its place in the world's list of objects, so a destruction finds it without a search.
    std::size_t worldSlot_ = 0;
    Transform* transform_;
    Components components_;

    ClassRegistry& classes() const;
    void refreshHierarchy();
    // A component a build made, in place before the world hears of it (componentAdded).
    void attach(std::unique_ptr<Component> c, const ClassInfo& info);
    // While a scene or a clone is built: the flag its file or its original gives, without a
    // trace or Awake (the build wakes the whole tree once it is complete).
    void setActiveWhileBuilt(bool active) {
        active_ = active;
        refreshHierarchy();
    }
    // Asks for the destruction at the end of the frame; false when it was asked for already.
    bool queueDestroy() { return !std::exchange(destroyQueued_, true); }
    void markDestroyed() { destroyed_ = true; }
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const;
    // Destroyed: every Ref to it or its components resolves to null from now on.
    void kill() {
        markDead();
        for (auto& c : components_) c->die();
    }
};

template <class T>
T* SceneObject::addComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(addComponent(classes().of<T>()));
}

template <class T>
T* SceneObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->isAlive()) return t;
    return nullptr;
}

template <class T>
void SceneObject::collect(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !active_) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->isAlive()) out.push_back(t);
    for (auto* child : transform_->children()) child->object().collect(out, includeInactive);
}

template <class T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collect(out, includeInactive);
    return out;
}

}  // namespace runtime
