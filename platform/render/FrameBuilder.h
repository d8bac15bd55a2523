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
class Renderer;
class VideoPlayer;
}  // namespace runtime

namespace runtime::render {

// Builds a frame's draw lists from what a world holds, once a frame: the device camera's picture
// fitted to the screen behind the AR camera's view, every shown renderer's mesh by its world
// transform (except those that cannot show, see mayShow), particle systems as camera-facing quads,
// video screens with their frames, then the canvas from the host's painter.
class FrameBuilder {
public:
    struct Settings {
        double horizontalFovDegrees = 60;  // of the device camera, across its picture's width
        // Targets the scenario finds have no pose from a tracker: each found target's content is
        // shown at one fixed pose in front of the camera, the stamp at the centre of the view.
        bool scriptedTargets = true;
        // How content under a target is laid out against the pose the target is given (the
        // tracker's, in the stamp's printed units with the design in its xy plane, or the
        // scripted one): the identity when the content is in that frame already.
        glm::mat4 contentOnTarget{1.f};
        // The scripted pose: this far in front of the camera, the stamp's top leaning away by
        // this many degrees (a phone held over a stamp on a table sees it so).
        float scriptedDistance = 60.f;
        float scriptedTiltDegrees = 0.f;
    };
    explicit FrameBuilder(Settings settings) : settings_(settings) {}

    // Seen from `camera`, or from the world's active camera when null (none: no 3-D content); the
    // canvas only over the screen's picture (a null `camera`).
    void build(World& world, const Camera* camera, int width, int height, FrameLists& out);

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
    std::shared_ptr<const Texture> softDot_;
    const std::shared_ptr<const Texture>& softDot();

    // What the walk of one frame keeps.
    struct Walk {
        World* world;
        DrawList3D* scene;
        ScreenView* seen;
        glm::mat4 cameraWorld;
        glm::vec3 cameraRight, cameraUp;
        float time;
        glm::mat4 viewProjection{1.f};
    };
    void visit(Walk& walk, const SceneObject& object, const glm::mat4* rebase);
    void addMesh(Walk& walk, const Renderer& renderer, const VideoPlayer* video, const glm::mat4& rebase);
    void addParticles(Walk& walk, const SceneObject& object, const glm::mat4* rebase);
    void addBackground(const std::shared_ptr<const Picture>& picture, int width, int height,
                       DrawList2D& into);
};

}  // namespace runtime::render
