#pragma once
#include <vector>

#include "platform/core/Component.h"
// A behaviour works through its object: whoever writes one sees the scene object too.
#include "platform/core/SceneObject.h"
#include "platform/core/Task.h"
#include "platform/core/TaskScheduler.h"

namespace runtime {

class Collider;
struct ControllerHit;

// The base of every app class: lifecycle calls from the frame loop, and the frame tasks it owns.
// A class that overrides OnTriggerEnter or OnTriggerExit hears the trigger contacts of its
// object; one that names `static constexpr std::string_view triggerTags[]` hears only those with
// objects of these tags, and pairs with any other object are never even tested. Its class
// description records both when the class is described.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other) {}  // tasks are never copied
    ~Behaviour() override;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnControllerColliderHit(const ControllerHit&) {}
    virtual void OnTap() {}
    virtual void OnPostRender() {}

    // Runs the task at once up to its first wait; the behaviour owns it from then on.
    void startTask(Task task);
    // Ends every task of this behaviour without resuming it.
    void stopAllTasks();
    std::size_t runningTasks() const;

    template <class V>
    void describe(V&) {}

private:
    friend class World;
    std::vector<Task> tasks_;
    bool started_ = false;
    // Its place in the world's list of behaviours, so a destruction finds it without a search; the
    // world checks the place still holds this behaviour (a copy carries its original's).
    std::size_t listSlot_ = 0;
};

}  // namespace runtime
