#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Animations.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Device.h"
#include "platform/core/JobQueue.h"
#include "platform/core/Paths.h"
#include "platform/core/PictureMemory.h"
#include "platform/core/Random.h"
#include "platform/core/RenderTarget.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TaskScheduler.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/Tracker.h"

namespace runtime {

class Behaviour;
class Camera;

// Which scene to build: by build index or by name.
struct SceneRequest {
    std::optional<int> index;
    std::string name;
};

// The points of each frame where the services a host gave the world do their part, in frame order.
enum class FramePoint {
    TimeAdvanced,  // step 1, once the clock has moved and before a pending scene load
    Physics,       // step 4, after the inputs and before Update
    TasksDue,      // step 6, before any frame task resumes
};

// Builds a scene's objects into the world; returns false (after logging why) when it cannot.
using SceneBuilder = std::function<bool(World&, const SceneRequest&)>;
// Whether a scene exists to be built; asked before the current scene is unloaded.
using SceneCheck = std::function<bool(const SceneRequest&)>;

// One running app: its objects, clock, tasks and the services behind them. Tests make as
// many as they like; nothing here is process-wide.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Services.
    Trace& trace() { return trace_; }
    Log& log() { return log_; }
    Time& time() { return time_; }
    TaskScheduler& scheduler() { return scheduler_; }
    Resources& resources() { return resources_; }
    Tracker& tracker() { return tracker_; }
    Device& device() { return device_; }
    Random& random() { return random_; }
    // Work off the main thread; a job started in one frame is done by the next frame's tasks.
    JobQueue& jobs() { return jobs_; }
    Paths& paths() { return paths_; }
    // The bound on the memory of all pictures held at once; shared with the textures it admitted.
    const std::shared_ptr<PictureMemory>& pictureMemory() { return pictureMemory_; }
    RenderTargets& renderTargets() { return renderTargets_; }
    Animations& animations() { return animations_; }
    // What the host gives the world beyond these (the web, the stored settings, physics), one
    // of each type; the world never makes one itself. Null when none was given.
    template <class T>
    T* service() const {
        for (const auto& [type, s] : services_)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(s.get());
        return nullptr;
    }
    template <class T>
    void provide(std::shared_ptr<T> service) {
        for (auto& [type, s] : services_)
            if (type == std::type_index(typeid(T))) return void(s = std::move(service));
        services_.emplace_back(std::type_index(typeid(T)), std::move(service));
    }
    // Runs `hook` at that point of every frame, after the hooks added there before it.
    void addFrameHook(FramePoint point, std::function<void(World&)> hook) {
        frameHooks_[static_cast<std::size_t>(point)].push_back(std::move(hook));
    }

    // The classes of this world's components; those that scene and bundle files may name are
    // added by whoever launches the app.
    ClassRegistry& classes() { return classes_; }
    const ClassRegistry& classes() const { return classes_; }
    // The one live object of a class that others reach without a reference (a scene's
    // manager), kept per world; null once it is gone or when none was set.
    template <class T>
    T* instance() const {
        for (const auto& [type, ref] : instances_)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(ref.object());
        return nullptr;
    }
    template <class T>
    void setInstance(T* object) {
        for (auto& [type, ref] : instances_)
            if (type == std::type_index(typeid(T))) return ref.reset(object);
        instances_.emplace_back(std::type_index(typeid(T)), RefBase(object));
    }
    // Settings of this run (server addresses and the like), given by whoever launches the app.
    std::string runSetting(const std::string& key, const std::string& fallback = {}) const {
        auto it = runSettings_.find(key);
        return it == runSettings_.end() ? fallback : it->second;
    }
    void setRunSetting(const std::string& key, std::string value) { runSettings_[key] = std::move(value); }

    // Objects.
    SceneObject* createObject(std::string name, Transform* parent = nullptr, bool isTemplate = false);
    // The first active object of that name, in hierarchy order; templates are never found.
    SceneObject* find(std::string_view name) const;
    // Any object of that name, active or not (scenario input addresses objects by name).
    SceneObject* findIncludingInactive(std::string_view name) const;
    std::vector<SceneObject*> findWithTag(std::string_view tag) const;
    const std::vector<SceneObject*>& roots() const { return roots_; }
    // Clones a template (or any object) as a child of `parent`, keeping its local placement.
    SceneObject* instantiate(SceneObject& original, Transform* parent = nullptr);
    // Clones at a world position and rotation, at the root.
    SceneObject* instantiate(SceneObject& original, const glm::vec3& position, const glm::quat& rotation);
    // Destroyed at the end of the frame, or `delay` scaled seconds later.
    void destroy(SceneObject* object, double delay = 0);
    void destroy(Component* component);
    // Destroyed now, for unloading content and for tests.
    void destroyImmediate(SceneObject* object);

    // Scenes.
    void setSceneBuilder(SceneBuilder builder) { builder_ = std::move(builder); }
    // A request for a scene that fails the check is logged and the current scene stays.
    void setSceneCheck(SceneCheck check) { sceneCheck_ = std::move(check); }
    void loadScene(int buildIndex);
    void loadScene(std::string name);
    const std::string& sceneName() const { return sceneName_; }
    int sceneIndex() const { return sceneIndex_; }
    void setCurrentScene(std::string name, int index) {
        sceneName_ = std::move(name);
        sceneIndex_ = index;
    }
    bool sceneLoadPending() const { return pendingScene_.has_value(); }

    // The frame: advance the clock by `unscaledDelta` real seconds and run every step.
    void frame(double unscaledDelta) { frameTicks(time_.ticksFor(unscaledDelta)); }
    // The same, with the frame's length in the clock's ticks.
    void frameTicks(std::int64_t ticks);
    // Step 3 of each frame: the run's inputs for this frame (taps, clicks, tracker reports...).
    void setInputHook(std::function<void(World&)> hook) { input_ = std::move(hook); }
    const std::function<void(World&)>& inputHook() const { return input_; }

    // Cameras render every frame; behaviours on their objects get OnPostRender.
    void addCamera(Camera& camera);
    // The first camera of the scene that is on, which the tracker sees through; null when none is.
    Camera* activeCamera() const;
    std::size_t objectCount() const { return objects_.size() - objectHoles_; }
    // Grows whenever something that decides which components are live changes (an active flag, a
    // parent, an enabled flag, a component added, a start, a destruction): what was gathered from
    // the scene's tree holds while it stays.
    std::uint64_t structureVersion() const { return structureVersion_; }
    std::size_t behaviourCount() const { return behaviours_.size() - behaviourHoles_; }

private:
    // Declared first, destroyed last: the objects' tasks release their slots into it, and
    // running jobs may still write into results their tasks hold.
    JobQueue jobs_;
    // Outlives every component, which points at its class's description.
    ClassRegistry classes_;
    TaskScheduler scheduler_;
    Trace trace_;
    Log log_{trace_};
    Time time_{trace_};
    Resources resources_;
    Tracker tracker_{trace_, log_};
    Device device_{trace_};
    Random random_;
    Paths paths_;
    std::shared_ptr<PictureMemory> pictureMemory_ = std::make_shared<PictureMemory>();
    RenderTargets renderTargets_;
    Animations animations_;
    // Outlive the objects, whose tasks may still hold what a service handed out.
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> services_;
    std::array<std::vector<std::function<void(World&)>>, 3> frameHooks_;
    void runHooks(FramePoint point) {
        for (auto& hook : frameHooks_[static_cast<std::size_t>(point)]) hook(*this);
    }

    std::map<std::string, std::string> runSettings_;
    std::vector<std::pair<std::type_index, RefBase>> instances_;
    // In creation order. A destruction empties its place at once (each knows its place) and the
    // holes are closed up, order kept, once they are half the list: unloading a scene is linear.
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::size_t objectHoles_ = 0;
    std::vector<SceneObject*> roots_;
    // In creation order, which is the order of Update; holes as in `objects_`.
    std::vector<Behaviour*> behaviours_;
    std::size_t behaviourHoles_ = 0;
    void forgetBehaviour(Behaviour* b);
    // The newest object not destroyed yet; null when none is left.
    SceneObject* newestObject();
    // The frame walks a copy of the behaviour list (reused: no allocation), so behaviours may
    // create or destroy objects while it runs; objects destroyed meanwhile are freed after the walk.
    std::vector<Behaviour*> frameList_;
    std::vector<Behaviour*> pendingStart_;
    // The behaviours an Update walk calls, rebuilt only when something that decides it changed
    // (an active flag, a parent, an enabled flag, a start, a destruction): a steady frame is a
    // plain walk over it.
    std::vector<Behaviour*> runnable_;
    std::uint64_t structureVersion_ = 1;
    std::uint64_t runnableVersion_ = 0;
    static bool runnable(const Behaviour& b);
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<Ref<Camera>> cameras_;
    int walking_ = 0;
    template <class Call>
    void walkBehaviours(Call call);
    std::vector<Ref<SceneObject>> pendingDestroy_;
    std::vector<Ref<SceneObject>> destroying_;  // the batch runDestroys carries out; its room kept
    struct Delayed {
        Ref<SceneObject> object;
        double due;  // in scaled ticks
    };
    std::vector<Delayed> delayedDestroy_;
    std::optional<SceneRequest> pendingScene_;
    // The last scene refused while this scene stays: asked again (by a timer, every frame), it is
    // refused without another log line.
    std::optional<SceneRequest> refusedScene_;
    SceneBuilder builder_;
    SceneCheck sceneCheck_;
    std::function<void(World&)> input_;
    std::string sceneName_;
    int sceneIndex_ = -1;
    int building_ = 0;

    // What the runtime's own objects, components and loader tell the world; behaviours never see it.
    friend class Component;
    friend class SceneLoader;
    friend class SceneObject;
    friend class Transform;
    void componentAdded(Component& c);
    // While building a scene or a clone, Awake waits until every field is in place.
    void beginBuild() { ++building_; }
    void endBuild(SceneObject& root);
    void endBuild(const std::vector<SceneObject*>& roots);
    // A build that failed: its objects go without Awake, OnDestroy or a trace line.
    void abandonBuild(const std::vector<SceneObject*>& roots);
    void awakeSubtree(SceneObject& root);
    void deactivated(SceneObject& object);
    // An object became a root or stopped being one.
    void rootChanged(SceneObject& object);
    // Something that decides which behaviours run has changed.
    void touch() { ++structureVersion_; }
    SceneObject* findNamed(std::string_view name, bool activeOnly) const;
    void attachRoot(SceneObject* o);
    void detachRoot(SceneObject* o);
    void carryOutSceneLoad();
    void unloadScene();
    void destroyNow(SceneObject& object, bool traced = true);
    void release(SceneObject& object);
    void runDestroys();
    SceneObject* cloneTree(SceneObject& original, Transform* parent,
                           std::vector<std::pair<Object*, Object*>>& map, std::vector<Component*>& copies);
    // Lists that cloning, waking and destroying fill and empty again, kept between calls so that
    // throwing a stamp does not allocate them anew. A call nested in another (an Awake that clones)
    // takes none and makes its own.
    struct Scratch {
        std::vector<std::pair<Object*, Object*>> cloneMap;
        std::vector<Component*> components;
        std::vector<SceneObject*> objects;
    };
    std::vector<Scratch> scratch_;
    Scratch takeScratch();
    void giveBack(Scratch&& s);
};

}  // namespace runtime
