#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/AnimationClip.h"
#include "platform/core/Ref.h"

namespace runtime {

class Renderer;
class SceneObject;

// A clip's curves bound to the objects below an animated object that they name, so that each
// frame writes the clip's pose without looking anything up. A copy starts unbound: a clone's
// animation drives the clone's objects, never the original's.
class ClipBinding {
public:
    ClipBinding() = default;
    ClipBinding(const ClipBinding&) {}
    ClipBinding& operator=(const ClipBinding&) {
        unbind();
        return *this;
    }

    // Binds each curve of `clip` to the object its path names below `root`; a curve whose object
    // is gone since the scene was checked moves nothing.
    void bind(const std::shared_ptr<const AnimationClip>& clip, SceneObject& root);
    void unbind();
    bool boundTo(const AnimationClip* clip) const;

    // Keeps the present values of what the clip drives, for easing into its pose from them.
    void holdPresentPose();
    // Writes the clip's pose at `time` seconds into it; with `weight` below 1, that far from the
    // pose held to the clip's own (an active flag switches at once).
    void apply(double time, float weight = 1.f);

    // What keeps `clip` from playing below `root`: a path naming no object, a colour for an
    // object without a renderer. Checked when a scene or bundle is loaded.
    static std::optional<std::string> fault(const AnimationClip& clip, SceneObject& root);
    // The object `path` names below `root` ("" is root itself), or null.
    static SceneObject* find(SceneObject& root, const std::string& path);

private:
    struct Target {
        const AnimationCurve* curve;
        Ref<SceneObject> object;
        Ref<Renderer> renderer;  // for a colour
        glm::vec4 held{0.f};
        glm::quat heldRotation{1.f, 0.f, 0.f, 0.f};
    };
    std::shared_ptr<const AnimationClip> clip_;
    Ref<SceneObject> root_;
    std::vector<Target> targets_;
};

}  // namespace runtime
