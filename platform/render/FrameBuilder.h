#pragma once
#include <glm/mat4x4.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Picture.h"
#include "platform/core/Texture.h"
#include "platform/render/FrameLists.h"

namespace runtime {
class World;
class Camera;
class SceneObject;
class Transform;
}  // namespace runtime

namespace runtime::render {

// Builds a frame's draw lists from what a world holds, once a frame: the device camera's picture
// fitted to the screen behind the AR camera's view, every shown renderer's mesh by its world
// transform, particle systems as camera-facing quads, video screens with their frames, then the
// canvas from the host's painter.
class FrameBuilder {
public:
    struct Settings {
        double horizontalFovDegrees = 60;  // of the device camera, across its picture's width
        // Targets the scenario finds have no pose from a tracker: each found target's content is
        // shown at one fixed pose in front of the camera, the stamp at the centre of the view.
        bool scriptedTargets = true;
    };
    explicit FrameBuilder(Settings settings) : settings_(settings) {}

    // Seen from `camera`, or from the world's active camera when null (none: no 3-D content); the
    // canvas only over the screen's picture (a null `camera`).
    void build(World& world, const Camera* camera, int width, int height, FrameLists& out);

    // The distance in front of the camera at which a scripted target's content is shown.
    static constexpr float kScriptedDistance = 60.f;

private:
    Settings settings_;
    // Pictures (the camera's, videos') made into textures once each, while they are shown.
    struct Converted {
        std::weak_ptr<const Picture> picture;
        std::shared_ptr<const Texture> texture;
        bool used = false;
    };
    std::unordered_map<const Picture*, Converted> converted_;
    std::shared_ptr<const Texture> textureOf(const std::shared_ptr<const Picture>& picture);

    // What the walk of one frame keeps.
    struct Walk {
        World* world;
        DrawList3D* scene;
        glm::mat4 cameraWorld;
        glm::vec3 cameraRight, cameraUp;
        float time;
    };
    void visit(Walk& walk, const SceneObject& object, const glm::mat4* rebase);
    void addParticles(Walk& walk, const SceneObject& object, const glm::mat4* rebase);
    void addBackground(const std::shared_ptr<const Picture>& picture, int width, int height,
                       DrawList2D& into);
};

}  // namespace runtime::render
