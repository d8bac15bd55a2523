/*
 * Owns the scene's objects and runs them frame by frame. objects_ holds the memory, while the
 * roots, behaviours and queues only refer to it. New components wake at once, or together when the
 * outermost build ends. A destroyed object is queued, then taken apart by destroyNow when
 * frameTicks reaches its end. Since behaviour code may create and destroy in the middle of a loop,
 * loops run over copies or cached lists, and walking_ makes release park freed objects in
 * graveyard_ until the outermost loop is over.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/core/Behaviour.h"
#include "platform/core/Camera.h"
#include "platform/core/RefRemapper.h"
#include "platform/core/Renderer.h"

namespace runtime {

World::World() {
    trace_.setClock([this] { return time_.realtimeSinceStartup(); });
}

World::~World() {
    // Children before parents, scene before templates; nothing is traced any more.
    pendingDestroy_.clear();
    delayedDestroy_.clear();
    frameList_.clear();
    behaviours_.clear();
    roots_.clear();
    while (!objects_.empty()) objects_.pop_back();
}

SceneObject* World::createObject(std::string name, Transform* parent, bool isTemplate) {
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name), isTemplate));
    SceneObject* o = objects_.back().get();
    // The index lets release find the object without a search; closeHoles rewrites it whenever
    // entries shift.
    o->worldSlot_ = objects_.size() - 1;
    if (parent)
        o->transform().setParent(parent, false);
    else if (!isTemplate)
        attachRoot(o);
    return o;
}

void World::attachRoot(SceneObject* o) {
    roots_.push_back(o);
    o->listedRoot_ = true;
}

// Called when a transform gains or loses its parent. Taking the object out before listing it again
// keeps it from being listed twice, and puts an object that becomes a root at the end of the
// order.
void World::rootChanged(SceneObject& object) {
    detachRoot(&object);
    if (!object.transform().parent() && !object.isTemplate() && !object.isDestroyed()) attachRoot(&object);
}
void World::detachRoot(SceneObject* o) {
    // The flag spares the search for objects that are not listed and makes a second call harmless,
    // which destroyNow followed by release relies on.
    if (!std::exchange(o->listedRoot_, false)) return;
    // From the back: an unload takes the newest root first.
    auto it = std::find(roots_.rbegin(), roots_.rend(), o);
    // A reverse iterator's base() is one place past its element. With roots A, B, C and C sought,
    // it.base() is the end, while std::next(it).base() is C itself.
    if (it != roots_.rend()) roots_.erase(std::next(it).base());
}

namespace {
// Visits an object before its children, depth first, and stops everything once visit returns true.
// With activeOnly an inactive object hides its whole subtree, so testing activeSelf on the way
// down is enough below the start. The children are iterated in place, so visit must not change the
// hierarchy; callers that need to do so collect first.
template <class Visit>
bool walk(SceneObject& o, Visit& visit, bool activeOnly) {
    if (activeOnly && !o.activeSelf()) return false;
    if (visit(o)) return true;
    for (auto* c : o.transform().children())
        if (walk(c->object(), visit, activeOnly)) return true;
    return false;
}
}  // namespace

// The first match wins, in root order and then parent before child. An object marked destroyed is
// passed over, though its children are still searched.
SceneObject* World::findNamed(std::string_view name, bool activeOnly) const {
    SceneObject* found = nullptr;
    auto visit = [&](SceneObject& o) {
        if (o.name() != name || o.isDestroyed()) return false;
        found = &o;
        return true;
    };
    for (auto* r : roots_)
        if (walk(*r, visit, activeOnly)) break;
    return found;
}

SceneObject* World::find(std::string_view name) const {
    return findNamed(name, true);
}
SceneObject* World::findIncludingInactive(std::string_view name) const {
    return findNamed(name, false);
}

std::vector<SceneObject*> World::findWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    auto visit = [&](SceneObject& o) {
        if (o.tag() == tag && !o.isDestroyed()) out.push_back(&o);
        // Never true, so that the walk goes on and gathers every match.
        return false;
    };
    for (auto* r : roots_) walk(*r, visit, true);
    return out;
}

void World::componentAdded(Component& c) {
    touch();
    // Templates are never started or updated: only their clones live.
    if (c.object().isTemplate()) return;
    const bool behaviour = c.classInfo().isBehaviour;
    if (behaviour) {
        static_cast<Behaviour&>(c).listSlot_ = behaviours_.size();
        behaviours_.push_back(static_cast<Behaviour*>(&c));
        pendingStart_.push_back(static_cast<Behaviour*>(&c));
    }
    // While a build is running the component stays asleep, as its object may still lack siblings,
    // children or remapped references; awakeSubtree picks it up at the end. The same goes for an
    // inactive object.
    if (building_ == 0 && c.object().activeInHierarchy() && !c.object().isTemplate()) {
        c.awoken_ = true;
        c.awoken();
        if (behaviour) static_cast<Behaviour&>(c).Awake();
    }
}

// Builds nest. With building_ at 2 the inner call lowers it to 1 and wakes nothing; the call that
// reaches 0 wakes the tree it was given.
void World::endBuild(SceneObject& root) {
    if (--building_ == 0) awakeSubtree(root);
}

void World::endBuild(const std::vector<SceneObject*>& roots) {
    if (--building_ != 0) return;
    for (auto* r : roots)
        if (r->isAlive()) awakeSubtree(*r);
}

// Gives up a build without waking it. Components that were never awoken get no OnDestroy from
// destroyNow, and no destroy line is traced.
void World::abandonBuild(const std::vector<SceneObject*>& roots) {
    --building_;
    for (auto* r : roots)
        if (r->isAlive() && !r->isDestroyed()) destroyNow(*r, false);
}

// Hands out working lists by moving them out of a pool. A nested use, such as an Awake that
// instantiates, therefore gets lists of its own, and lists given back are emptied but keep their
// room for the next caller.
World::Scratch World::takeScratch() {
    if (scratch_.empty()) return {};
    Scratch s = std::move(scratch_.back());
    scratch_.pop_back();
    return s;
}

void World::giveBack(Scratch&& s) {
    s.cloneMap.clear();
    s.components.clear();
    s.objects.clear();
    scratch_.push_back(std::move(s));
}

void World::awakeSubtree(SceneObject& root) {
    if (root.isTemplate() || !root.activeInHierarchy()) return;
    Scratch s = takeScratch();
    // Gathered in full before the first Awake, because an Awake may add components or children to
    // the very lists being walked.
    std::vector<Component*>& todo = s.components;
    auto visit = [&](SceneObject& o) {
        for (auto& c : o.components())
            if (!c->awoken_) todo.push_back(c.get());
        return false;
    };
    walk(root, visit, true);
    for (auto* c : todo) {
        if (!c->isAlive() || c->awoken_) continue;
        // Set before the calls, so that a nested awakeSubtree started from within them does not
        // wake the same component again.
        c->awoken_ = true;
        c->awoken();
        if (c->classInfo().isBehaviour) static_cast<Behaviour*>(c)->Awake();
    }
    giveBack(std::move(s));
}

void World::deactivated(SceneObject& object) {
    for (auto* b : object.getComponentsInChildren<Behaviour>(true)) b->stopAllTasks();
}

SceneObject* World::cloneTree(SceneObject& original, Transform* parent,
                              std::vector<std::pair<Object*, Object*>>& map,
                              std::vector<Component*>& copies) {
    SceneObject* copy = createObject(original.name(), parent, false);
    copy->setTag(original.tag());
    copy->setActiveWhileBuilt(original.activeSelf());
    Transform& t = copy->transform();
    t.setLocalPosition(original.transform().localPosition());
    t.setLocalRotation(original.transform().localRotation());
    t.setLocalScale(original.transform().localScale());
    map.emplace_back(&original, copy);
    map.emplace_back(&original.transform(), &t);
    for (auto& c : original.components()) {
        // createObject has already made the copy's transform, and its placement was set above, so
        // copying it as a component would give the object a second one.
        if (c.get() == &original.transform() || !c->isAlive()) continue;
        const ClassInfo& info = c->classInfo();
        copy->attach(info.copy(*c), info);
        Component* added = copy->components().back().get();
        map.emplace_back(c.get(), added);
        copies.push_back(added);
        componentAdded(*added);
    }
    // A clone put under its own original adds to the children while they are cloned: only those
    // there before are.
    const auto& children = original.transform().children();
    for (std::size_t i = 0, n = children.size(); i < n; ++i)
        cloneTree(children[i]->object(), &t, map, copies);
    return copy;
}

SceneObject* World::instantiate(SceneObject& original, Transform* parent) {
    if (original.isDestroyed()) return nullptr;
    Scratch s = takeScratch();
    beginBuild();
    SceneObject* root = cloneTree(original, parent, s.cloneMap, s.components);
    root->setName(original.name() + "(Clone)");
    // Remapping waits until the whole tree is cloned, because a component may refer to an object
    // that is cloned after it.
    RefRemapper remapper(s.cloneMap);
    for (Component* c : s.components) c->visit(remapper);
    giveBack(std::move(s));
    if (parent) {
        trace_.emit("create", root->name(), {named("parent", parent->object().name())});
    } else {
        trace_.emit("create", root->name());
    }
    // Comes after the trace, so the create line precedes whatever the clone's Awake code traces.
    endBuild(*root);
    return root;
}

SceneObject* World::instantiate(SceneObject& original, const glm::vec3& position, const glm::quat& rotation) {
    SceneObject* o = instantiate(original, nullptr);
    if (o) {
        o->transform().setPosition(position);
        o->transform().setRotation(rotation);
    }
    return o;
}

// Without a delay the object is only queued and stays usable until runDestroys at the end of the
// frame. With one, the due time is counted in scaled ticks: a delay worth 500 ticks, asked for at
// tick 1200, falls due at 1700.
void World::destroy(SceneObject* object, double delay) {
    if (!object || !object->isAlive() || object->isDestroyed()) return;
    if (delay > 0) {
        delayedDestroy_.push_back(
            {Ref<SceneObject>(object), time_.scaledTicks() + static_cast<double>(time_.ticksFor(delay))});
        return;
    }
    if (!object->queueDestroy()) return;
    pendingDestroy_.emplace_back(object);
}

// Unlike an object, a component goes at once. The transform is refused, since the object's place
// in the hierarchy depends on it.
void World::destroy(Component* component) {
    if (!component || !component->isAlive() || component->classInfo().isTransform) return;
    touch();
    if (component->classInfo().isBehaviour) {
        auto* b = static_cast<Behaviour*>(component);
        b->stopAllTasks();
        forgetBehaviour(b);
        b->OnDestroy();
    }
    component->die();
}

void World::destroyImmediate(SceneObject* object) {
    if (!object || !object->isAlive() || object->isDestroyed()) return;
    destroyNow(*object);
}

void World::destroyNow(SceneObject& object, bool traced) {
    touch();
    // OnDestroy of the object, then of its children; then the memory, children first.
    Scratch s = takeScratch();
    std::vector<SceneObject*>& subtree = s.objects;
    auto visit = [&](SceneObject& o) {
        if (!o.isDestroyed()) subtree.push_back(&o);
        return false;
    };
    walk(object, visit, false);
    // The whole subtree is marked before any OnDestroy runs, so a destroy or a find made from that
    // code already passes over these objects.
    for (auto* o : subtree) o->markDestroyed();
    if (traced && !object.isTemplate()) trace_.emit("destroy", object.name());
    for (auto* o : subtree)
        for (auto& c : o->components())
            if (c->classInfo().isBehaviour) {
                auto* b = static_cast<Behaviour*>(c.get());
                b->stopAllTasks();
                forgetBehaviour(b);
                // Only a behaviour that was awoken is told of its end.
                if (c->isAlive() && c->awoken_) b->OnDestroy();
            }
    for (auto* o : subtree) o->kill();
    object.transform().detach();
    detachRoot(&object);
    // The walk listed parents before children, so going backwards frees children first: A with
    // children B and D, and C under B, is listed A, B, C, D and released D, C, B, A.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) release(**it);
    giveBack(std::move(s));
}

namespace {
// Closes the holes of a list, keeping its order, once they are half of it; `place` tells each
// entry where it now is.
template <class List, class Place>
void closeHoles(List& list, std::size_t& holes, Place place) {
    // Empty entries at the end go at once, so afterwards the last entry, if there is one, is a
    // live one; newestObject depends on this.
    while (!list.empty() && !list.back()) {
        list.pop_back();
        --holes;
    }
    // Shifting the list is put off until it pays. With 100 holes in 300 entries nothing moves, as
    // 200 < 300; with 150 the list is closed up. Fewer than 64 holes are left alone.
    if (holes < 64 || holes * 2 < list.size()) return;
    std::erase_if(list, [](const auto& e) { return !e; });
    holes = 0;
    for (std::size_t i = 0; i < list.size(); ++i) place(*list[i], i);
}
}  // namespace

void World::forgetBehaviour(Behaviour* b) {
    if (!pendingStart_.empty()) std::erase(pendingStart_, b);
    const std::size_t slot = b->listSlot_;
    // Covers a behaviour already forgotten, whose old slot may by now belong to another, and one
    // of a template, which was never listed.
    if (slot >= behaviours_.size() || behaviours_[slot] != b) return;
    behaviours_[slot] = nullptr;
    ++behaviourHoles_;
    closeHoles(behaviours_, behaviourHoles_, [](Behaviour& kept, std::size_t i) { kept.listSlot_ = i; });
}

void World::release(SceneObject& object) {
    const std::size_t slot = object.worldSlot_;
    if (slot >= objects_.size() || objects_[slot].get() != &object) return;
    detachRoot(&object);
    object.transform().forgetLinks();
    std::unique_ptr<SceneObject> gone = std::move(objects_[slot]);
    ++objectHoles_;
    closeHoles(objects_, objectHoles_, [](SceneObject& kept, std::size_t i) { kept.worldSlot_ = i; });
    // Inside a loop over behaviours or tasks the memory must outlive the call, as the loop may
    // still hold pointers into it. Otherwise the object is freed when `gone` goes out of scope.
    if (walking_ > 0) graveyard_.push_back(std::move(gone));
}

SceneObject* World::newestObject() {
    closeHoles(objects_, objectHoles_, [](SceneObject& kept, std::size_t i) { kept.worldSlot_ = i; });
    return objects_.empty() ? nullptr : objects_.back().get();
}

void World::runDestroys() {
    for (std::size_t i = 0; i < delayedDestroy_.size();) {
        if (!delayedDestroy_[i].object) {
            delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (delayedDestroy_[i].due <= time_.scaledTicks()) {
            // Only queues the object, so no OnDestroy runs while this list is being iterated; the
            // loop below carries it out in the same call.
            destroy(delayedDestroy_[i].object.get());
            delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Destroying may queue more (OnDestroy of a behaviour); carry those out too.
    // The two lists trade places, so neither gives up its room.
    while (!pendingDestroy_.empty()) {
        destroying_.swap(pendingDestroy_);
        // An entry may be gone already, destroyed along with its parent earlier in this pass.
        for (auto& r : destroying_)
            if (SceneObject* o = r.get(); o && !o->isDestroyed()) destroyNow(*o);
        destroying_.clear();
    }
}

bool World::runnable(const Behaviour& b) {
    return b.isAlive() && b.started_ && b.enabled() && b.object().activeInHierarchy();
}

template <class Call>
void World::walkBehaviours(Call call) {
    // The list of runnable behaviours is kept between walks and rebuilt only when the structure
    // version has moved on, so a frame without changes skips the checks.
    if (runnableVersion_ != structureVersion_) {
        runnable_.clear();
        for (Behaviour* b : behaviours_)
            if (b && runnable(*b)) runnable_.push_back(b);
        runnableVersion_ = structureVersion_;
    }
    // Nothing rebuilds the list during the walk; once something changes in it, every
    // remaining behaviour is checked again before it is called.
    const std::uint64_t version = structureVersion_;
    ++walking_;
    for (std::size_t i = 0, n = runnable_.size(); i < n; ++i) {
        Behaviour* b = runnable_[i];
        if (structureVersion_ != version && !runnable(*b)) continue;
        call(*b);
    }
    // Only the outermost loop may empty the graveyard; an outer one may still point at what lies
    // there.
    if (--walking_ == 0) graveyard_.clear();
}

// Only notes the request, and a later one replaces it. The change happens early in the next frame,
// when no behaviour of the old scene is in the middle of a call from the frame loop.
void World::loadScene(int buildIndex) {
    pendingScene_ = SceneRequest{buildIndex, {}};
}
void World::loadScene(std::string name) {
    pendingScene_ = SceneRequest{std::nullopt, std::move(name)};
}

void World::unloadScene() {
    pendingDestroy_.clear();
    delayedDestroy_.clear();
    // Roots in reverse creation order; templates of the scene too.
    // Not traced: leaving a scene is the scene line, not one destroy per object.
    while (!roots_.empty()) destroyNow(*roots_.back(), false);
    while (SceneObject* o = newestObject()) destroyNow(*o, false);
    tracker_.resetScene();
}

void World::carryOutSceneLoad() {
    SceneRequest request = std::move(*pendingScene_);
    // Cleared before any scene code runs, so a load asked for by an OnDestroy or Awake during this
    // change is kept for the next frame.
    pendingScene_.reset();
    if (!builder_) {
        log_.error("No scene builder: cannot load a scene");
        return;
    }
    // Asked before anything is unloaded, so a refused request leaves the current scene standing.
    if (sceneCheck_ && !sceneCheck_(request)) {
        const bool repeated =
            refusedScene_ && refusedScene_->index == request.index && refusedScene_->name == request.name;
        // Code that asks for the same missing scene every frame gets one error, not one a frame. A
        // different refused request is reported and remembered in its place.
        if (repeated) return;
        const std::string wanted =
            request.index ? "with build index " + std::to_string(*request.index) : "named " + request.name;
        log_.error("No scene " + wanted + ": staying in " + (sceneName_.empty() ? "no scene" : sceneName_));
        refusedScene_ = std::move(request);
        return;
    }
    refusedScene_.reset();
    unloadScene();
    // A pause of the whole app belongs to the scene that asked for it.
    time_.setTimeScale(1);
    if (!builder_(*this, request)) return;
    trace_.emit("scene", sceneName_, {named("index", std::int64_t{sceneIndex_})});
}

void World::frameTicks(std::int64_t ticks) {
    // 1. Time; a scene load asked for since the last frame.
    time_.advanceTicks(ticks);
    runHooks(FramePoint::TimeAdvanced);
    scheduler_.setClock(time_.frameCount(), time_.scaledTicks(), time_.ticksPerSecond());
    if (pendingScene_) carryOutSceneLoad();

    // 2. Start, in creation order, for components whose object is active.
    if (!pendingStart_.empty()) {
        // A copy, since Start may add to pendingStart_ or remove from it. Behaviours added
        // meanwhile wait for the next frame, and those disabled or inactive stay pending until
        // they can start.
        frameList_.assign(pendingStart_.begin(), pendingStart_.end());
        ++walking_;
        for (Behaviour* b : frameList_) {
            if (!b->isAlive() || b->started_ || !b->enabled() || !b->object().activeInHierarchy()) continue;
            b->started_ = true;
            b->Start();
        }
        std::erase_if(pendingStart_, [](Behaviour* b) { return b->started_; });
        // Having started is part of being runnable, so the cached list must be rebuilt for these
        // behaviours to get their Update in this same frame.
        touch();
        if (--walking_ == 0) graveyard_.clear();
    }
    if (!tracker_.isStarted()) tracker_.start();

    // 3. Inputs.
    if (input_) input_(*this);

    // 4. Physics.
    runHooks(FramePoint::Physics);

    // 5. Update.
    walkBehaviours([](Behaviour& b) { b.Update(); });

    // 6. Tasks.
    runHooks(FramePoint::TasksDue);
    jobs_.poll();
    ++walking_;
    scheduler_.resumeFrameWaits(time_.frameCount(), time_.scaledTicks());
    if (--walking_ == 0) graveyard_.clear();

    // Animation, on the scaled clock: after the frame's code set its parameters, before LateUpdate
    // sees the poses.
    animations_.advance(time_.deltaTime());

    // 7. LateUpdate.
    walkBehaviours([](Behaviour& b) { b.LateUpdate(); });

    // 8. Cameras render.
    if (!cameras_.empty()) {
        std::erase_if(cameras_, [](const Ref<Camera>& c) { return !c; });
        // Goes by index and reads the size anew each time, because code run while rendering may
        // add a camera and move the list's storage.
        for (std::size_t i = 0; i < cameras_.size(); ++i) {
            Camera* camera = cameras_[i].get();
            if (!camera || !camera->enabled() || !camera->object().activeInHierarchy()) continue;
            camera->render();
            // The target stays alive while post-render code reads it, even if it lets go of it.
            std::shared_ptr<RenderTarget> target = camera->targetTexture;
            renderTargets_.setActive(target.get());
            for (auto& c : camera->object().components()) {
                if (!c->classInfo().rendersAfterCamera) continue;
                auto* b = static_cast<Behaviour*>(c.get());
                if (b->isAlive() && b->started_ && b->enabled() && cameras_[i]) b->OnPostRender();
            }
            renderTargets_.setActive(nullptr);
        }
    }

    // 9. End of frame.
    ++walking_;
    scheduler_.resumeEndOfFrame(time_.frameCount());
    if (--walking_ == 0) graveyard_.clear();
    // Last, so that objects destroyed by any step of the frame, end-of-frame tasks included, are
    // gone before the next one begins.
    runDestroys();
}

void World::addCamera(Camera& camera) {
    cameras_.emplace_back(&camera);
}

// The first usable camera in the order they were added, or null when none is enabled on an active
// object.
Camera* World::activeCamera() const {
    for (const auto& c : cameras_)
        if (Camera* camera = c.get(); camera && camera->enabled() && camera->object().activeInHierarchy())
            return camera;
    return nullptr;
}

}  // namespace runtime
