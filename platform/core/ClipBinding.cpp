/*
 * Resolves the curves of an animation clip to scene objects once, then samples them into those
 * objects on each call. Binding walks each curve's path below the root and stores curve and object
 * together, so applying a pose needs no lookup. Easing takes three steps in order: bind, hold the
 * present pose, then apply with a weight below 1. The check for faults uses the same path walk as
 * binding, so both agree on what a path names.
 */
#include "platform/core/ClipBinding.h"

#include <string_view>

#include "platform/core/Renderer.h"
#include "platform/core/SceneObject.h"

namespace runtime {

// Goes down one name per round: "Arm/Hand" first seeks a child "Arm", leaving "Hand", then seeks
// "Hand" among that child's children. Among siblings of the same name the first wins.
SceneObject* ClipBinding::find(SceneObject& root, const std::string& path) {
    SceneObject* at = &root;
    std::string_view rest = path;
    while (at && !rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        SceneObject* next = nullptr;
        for (Transform* child : at->transform().children())
            if (child->object().name() == name) {
                next = &child->object();
                break;
            }
        // Stays null when no child matched, which ends the loop and gives the caller null.
        at = next;
    }
    return at;
}

// Stops at the first curve that cannot play, so a clip with several faults reports one at a time.
std::optional<std::string> ClipBinding::fault(const AnimationClip& clip, SceneObject& root) {
    for (const auto& curve : clip.curves) {
        SceneObject* target = find(root, curve.path);
        if (!target) return "animation " + clip.name + ": no object " + curve.path + " below " + root.name();
        if (curve.property == AnimatedProperty::Colour && !target->getComponent<Renderer>())
            return "animation " + clip.name + ": " + (curve.path.empty() ? root.name() : curve.path) +
                   " has no Renderer to colour";
    }
    return std::nullopt;
}

void ClipBinding::bind(const std::shared_ptr<const AnimationClip>& clip, SceneObject& root) {
    // The targets point into this clip's curves, so the clip has to be held for as long as they
    // exist.
    clip_ = clip;
    root_ = &root;
    targets_.clear();
    if (!clip) return;
    targets_.reserve(clip->curves.size());
    for (const auto& curve : clip->curves) {
        SceneObject* object = find(root, curve.path);
        if (!object) continue;
        // The held values start at zero and the identity turn; a weight below 1 blends from those
        // unless holdPresentPose runs after this.
        Target t{&curve, object, nullptr};
        if (curve.property == AnimatedProperty::Colour) t.renderer = object->getComponent<Renderer>();
        targets_.push_back(std::move(t));
    }
}

bool ClipBinding::boundTo(const AnimationClip* clip) const {
    // Compares the clip by address, so an equal clip loaded separately counts as another.
    return clip_.get() == clip && root_;
}

void ClipBinding::unbind() {
    clip_.reset();
    root_ = nullptr;
    targets_.clear();
}

void ClipBinding::holdPresentPose() {
    for (auto& t : targets_) {
        SceneObject* o = t.object.get();
        if (!o) continue;
        const Transform& tr = o->transform();
        switch (t.curve->property) {
            case AnimatedProperty::Position:
                t.held = glm::vec4(tr.localPosition(), 0.f);
                break;
            case AnimatedProperty::Rotation:
                t.heldRotation = tr.localRotation();
                break;
            case AnimatedProperty::Scale:
                t.held = glm::vec4(tr.localScale(), 0.f);
                break;
            // A flag has no value in between, so there is nothing to hold.
            case AnimatedProperty::Active:
                break;
            case AnimatedProperty::Colour:
                if (Renderer* r = t.renderer.get()) t.held = r->tint;
                break;
        }
    }
}

void ClipBinding::apply(double time, float weight) {
    for (auto& t : targets_) {
        SceneObject* o = t.object.get();
        if (!o) continue;
        const glm::vec4 v = t.curve->sample(time);
        Transform& tr = o->transform();
        // Only what changes is written: a still pose leaves the transforms' caches alone.
        switch (t.curve->property) {
            case AnimatedProperty::Position: {
                // At full weight the held value is left out altogether. Below it, a held x of 2
                // and a sampled x of 6 at weight 0.25 give 3.
                const glm::vec3 p =
                    weight >= 1.f ? glm::vec3(v) : glm::mix(glm::vec3(t.held), glm::vec3(v), weight);
                if (p != tr.localPosition()) tr.setLocalPosition(p);
                break;
            }
            case AnimatedProperty::Rotation: {
                glm::quat q = Transform::worldTurn(glm::vec3(v));
                // Turns are blended along the arc between them, since mixing the components singly
                // would not keep a unit quaternion.
                if (weight < 1.f) q = glm::slerp(t.heldRotation, q, weight);
                if (q != tr.localRotation()) tr.setLocalRotation(q);
                break;
            }
            case AnimatedProperty::Scale: {
                const glm::vec3 s =
                    weight >= 1.f ? glm::vec3(v) : glm::mix(glm::vec3(t.held), glm::vec3(v), weight);
                if (s != tr.localScale()) tr.setLocalScale(s);
                break;
            }
            case AnimatedProperty::Active:
                // Weight plays no part here: any sampled x other than zero activates the object.
                o->setActive(v.x != 0.f);
                break;
            case AnimatedProperty::Colour:
                if (Renderer* r = t.renderer.get()) r->tint = weight >= 1.f ? v : glm::mix(t.held, v, weight);
                break;
        }
    }
}

}  // namespace runtime
