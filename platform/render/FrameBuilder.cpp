#include "platform/render/FrameBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Camera.h"
#include "platform/core/ImageTarget.h"
#include "platform/core/ParticleSystem.h"
#include "platform/core/Renderer.h"
#include "platform/core/VideoPlayer.h"
#include "platform/core/World.h"
#include "platform/render/CanvasPainter.h"
#include "platform/render/VideoFrameSource.h"
#include "platform/render/ViewCulling.h"

namespace runtime::render {

namespace {

// In scene units: a stamp's content stands a few tenths from a camera held over it (a stamp is
// 0.4 across), and nothing drawn is farther than a ski course's length.
constexpr float kNear = 0.1f;
constexpr float kFar = 1000.f;
constexpr glm::vec3 kGrey{0.5f};
// A video screen with no frame to show, as a screen that is off.
constexpr glm::vec4 kDarkScreen{0.06f, 0.06f, 0.07f, 1.f};
constexpr int kParticlesPerSystem = 48;

bool found(TargetStatus s) {
    return s == TargetStatus::Detected || s == TargetStatus::Tracked || s == TargetStatus::ExtendedTracked;
}

std::uint32_t packed(const glm::vec4& c) {
    auto channel = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
    };
    return channel(c.r) | channel(c.g) << 8 | channel(c.b) << 16 | channel(c.a) << 24;
}

// A pinhole camera looking along +z with +y up, whose focal length in pixels is `focal`, onto a
// screen of that size with the principal point at its centre.
glm::mat4 projection(float focal, int width, int height) {
    glm::mat4 p(0.f);
    p[0][0] = 2.f * focal / static_cast<float>(width);
    p[1][1] = 2.f * focal / static_cast<float>(height);
    p[2][2] = (kFar + kNear) / (kFar - kNear);
    p[3][2] = -2.f * kFar * kNear / (kFar - kNear);
    p[2][3] = 1.f;
    return p;
}

}  // namespace

std::shared_ptr<const Texture> FrameBuilder::textureOf(const std::shared_ptr<const Picture>& picture) {
    if (!picture || !picture->wellFormed()) return nullptr;
    auto it = converted_.find(picture.get());
    if (it != converted_.end() && !it->second.picture.owner_before(picture) &&
        !picture.owner_before(it->second.picture)) {
        it->second.used = true;
        return it->second.texture;
    }
    auto texture = std::make_shared<Texture>();
    texture->width = picture->width;
    texture->height = picture->height;
    texture->data = picture->rgba;
    converted_[picture.get()] = Converted{picture, texture, true};
    return texture;
}

void FrameBuilder::addBackground(const std::shared_ptr<const Picture>& picture, int width, int height,
                                 DrawList2D& into) {
    auto texture = textureOf(picture);
    if (!texture) return;
    // Scaled to cover the whole screen, centred, the overhang cut off: as a phone shows its camera.
    const float scale = std::max(static_cast<float>(width) / static_cast<float>(picture->width),
                                 static_cast<float>(height) / static_cast<float>(picture->height));
    const float w = static_cast<float>(picture->width) * scale,
                h = static_cast<float>(picture->height) * scale;
    const float x = (static_cast<float>(width) - w) / 2, y = (static_cast<float>(height) - h) / 2;
    into.vertices = {{x, y, 0, 0}, {x + w, y, 1, 0}, {x + w, y + h, 1, 1}, {x, y + h, 0, 1}};
    into.indices = {0, 1, 2, 0, 2, 3};
    into.commands.push_back({std::move(texture), 0, {}, 0, 6});
}

void FrameBuilder::build(World& world, const Camera* camera, int width, int height, FrameLists& out) {
    out.background.clear();
    out.scene.clear();
    out.canvas.clear();
    out.seen.width = width;
    out.seen.height = height;
    out.seen.hasCamera = false;
    out.seen.placed.clear();  // its room kept for the next frame
    for (auto& [key, c] : converted_) c.used = false;
    // A camera's own picture (a screenshot) holds what it sees, not the overlays of the screen.
    const bool screen = camera == nullptr;
    if (!camera) camera = world.activeCamera();

    out.clear = kGrey;
    const auto& picture = world.tracker().camera().picture();
    const bool showsPicture = camera && camera->showsDeviceCamera && picture && picture->wellFormed();
    if (camera && !camera->showsDeviceCamera) out.clear = camera->backgroundColor;
    if (showsPicture) addBackground(picture, width, height, out.background);

    if (camera) {
        // The focal length in the picture's pixels, then in the screen's once the picture is
        // scaled to cover it; with no picture the screen stands for it.
        const double pictureWidth = showsPicture ? picture->width : width;
        const double scale = showsPicture ? std::max(static_cast<double>(width) / picture->width,
                                                     static_cast<double>(height) / picture->height)
                                          : 1.0;
        const double focal = (pictureWidth / 2) /
                             std::tan(settings_.horizontalFovDegrees * 3.14159265358979323846 / 360) * scale;
        const Transform& eye = camera->object().transform();
        Walk walk{&world,
                  &out.scene,
                  &out.seen,
                  glm::translate(glm::mat4(1.f), eye.position()) * glm::mat4_cast(eye.rotation()),
                  eye.rotation() * glm::vec3(1, 0, 0),
                  eye.rotation() * glm::vec3(0, 1, 0),
                  static_cast<float>(world.time().time())};
        out.scene.view = glm::inverse(walk.cameraWorld);
        out.scene.projection = projection(static_cast<float>(focal), width, height);
        walk.viewProjection = out.scene.projection * out.scene.view;
        out.seen.hasCamera = true;
        out.seen.view = out.scene.view;
        out.seen.projection = out.scene.projection;
        // From above the viewer's left shoulder.
        out.scene.lightDirection = glm::normalize(glm::vec3(0.4f, -0.7f, 0.6f));
        for (SceneObject* root : world.roots()) visit(walk, *root, nullptr);
    }

    if (auto* painter = world.service<CanvasPainter>(); painter && screen)
        painter->paint(world, width, height, out.canvas);
    std::erase_if(converted_, [](const auto& entry) { return !entry.second.used; });
}

void FrameBuilder::visit(Walk& walk, const SceneObject& object, const glm::mat4* rebase) {
    if (!object.activeSelf()) return;
    glm::mat4 targetRebase;
    const Renderer* renderer = nullptr;
    const VideoPlayer* video = nullptr;
    bool particles = false;
    for (const auto& c : object.components()) {
        if (!c->isAlive()) continue;
        if (auto* target = dynamic_cast<const ImageTarget*>(c.get())) {
            // Where the tracker does not see a stamp, its content is nowhere to be drawn.
            if (!found(target->status())) return;
            if (settings_.scriptedTargets || settings_.contentOnTarget != glm::mat4(1.f)) {
                glm::mat4 placed = object.transform().localToWorld();
                if (settings_.scriptedTargets) {
                    const glm::mat4 ahead =
                        glm::translate(glm::mat4(1.f), glm::vec3(0, 0, settings_.scriptedDistance));
                    placed =
                        walk.cameraWorld *
                        glm::rotate(ahead, glm::radians(settings_.scriptedTiltDegrees), glm::vec3(1, 0, 0));
                }
                targetRebase =
                    placed * settings_.contentOnTarget * glm::inverse(object.transform().localToWorld());
                rebase = &targetRebase;
            }
            walk.seen->placed.push_back({&object, rebase ? *rebase : glm::mat4(1.f)});
        } else if (auto* r = dynamic_cast<const Renderer*>(c.get())) {
            if (r->enabled()) renderer = r;
        } else if (auto* v = dynamic_cast<const VideoPlayer*>(c.get())) {
            video = v;
        } else if (auto* p = dynamic_cast<const ParticleSystem*>(c.get())) {
            particles = p->isAlive();
        }
    }
    if (renderer && renderer->mesh) addMesh(walk, *renderer, video, rebase ? *rebase : glm::mat4(1.f));
    if (particles) addParticles(walk, object, rebase);
    for (const Transform* child : object.transform().children()) visit(walk, child->object(), rebase);
}

void FrameBuilder::addMesh(Walk& walk, const Renderer& renderer, const VideoPlayer* video,
                           const glm::mat4& rebase) {
    MeshDraw d;
    d.model = rebase * renderer.object().transform().localToWorld();
    // A screen's film is read on while it cannot show, so it shows the right frame when it can.
    auto* source = video ? walk.world->service<VideoFrameSource>() : nullptr;
    auto frame = source ? source->frame(*video) : nullptr;
    if (!mayShow(*renderer.mesh, d.model, walk.viewProjection)) {
        ++walk.scene->culled;
        return;
    }
    d.mesh = renderer.mesh;
    const Material* m = renderer.material.get();
    d.colour = (m ? m->colour : glm::vec4(1.f)) * renderer.tint;
    d.texture = m ? m->texture : nullptr;
    d.transparent = (m && m->transparent) || d.colour.a < 1.f;
    d.unlit = m && m->unlit;
    if (video) {
        if (auto texture = textureOf(frame)) {
            d.texture = std::move(texture);
        } else {
            d.texture = nullptr;
            d.colour = kDarkScreen;
        }
    }
    walk.scene->meshes.push_back(std::move(d));
}

void FrameBuilder::addParticles(Walk& walk, const SceneObject& object, const glm::mat4* rebase) {
    // The runtime keeps no particles of its own: a system's look is a swirl rising from its object,
    // each particle growing and fading as it climbs, laid out from the clock alone so frames repeat.
    const auto* system = object.getComponent<ParticleSystem>();
    glm::mat4 model = object.transform().localToWorld();
    if (rebase) model = *rebase * model;
    float scale = 1.f;
    object.transform().uniformScaleChain(scale);
    scale = std::abs(scale);
    const float lifetime = std::max(system->lifetime, 0.05f);
    // A stopped system's particles born since it stopped were never emitted.
    const double sinceStop = system->state() == ParticleSystem::State::Stopped
                                 ? walk.world->time().realtimeSinceStartup() - system->stoppedAt()
                                 : -1.0;
    DrawList3D& scene = *walk.scene;
    BillboardCommand command{softDot(), static_cast<std::uint32_t>(scene.billboardIndices.size()), 0};
    for (int i = 0; i < kParticlesPerSystem; ++i) {
        const float share = static_cast<float>(i) / kParticlesPerSystem;
        const float age = std::fmod(share + walk.time / lifetime, 1.f);
        if (age * lifetime < sinceStop) continue;
        const float angle = static_cast<float>(i) * 2.39996f + walk.time * 3.f;  // the golden angle apart
        const float radius = system->radius * (0.25f + 0.75f * age);
        const glm::vec3 centre(
            model * glm::vec4(radius * std::cos(angle), system->rise * age, radius * std::sin(angle), 1.f));
        const float half = system->startSize * scale * (0.5f + 0.5f * age);
        const glm::vec3 right = walk.cameraRight * half, up = walk.cameraUp * half;
        // Faded in over its first tenth, out over the rest.
        const float alpha = system->startColor.a * std::min(age * 10.f, 1.f) * (1.f - age);
        const std::uint32_t rgba = packed(glm::vec4(glm::vec3(system->startColor), alpha));
        const auto first = static_cast<std::uint32_t>(scene.billboardVertices.size());
        scene.billboardVertices.push_back({centre - right - up, {0, 1}, rgba});
        scene.billboardVertices.push_back({centre + right - up, {1, 1}, rgba});
        scene.billboardVertices.push_back({centre + right + up, {1, 0}, rgba});
        scene.billboardVertices.push_back({centre - right + up, {0, 0}, rgba});
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) scene.billboardIndices.push_back(first + k);
        command.indexCount += 6;
    }
    if (command.indexCount > 0) scene.billboards.push_back(std::move(command));
}

const std::shared_ptr<const Texture>& FrameBuilder::softDot() {
    // A round puff, opaque at its centre and clear at its rim, so a particle is no square.
    if (!softDot_) {
        constexpr int kSide = 32;
        auto dot = std::make_shared<Texture>();
        dot->width = dot->height = kSide;
        dot->data.resize(kSide * kSide * 4);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const float dx = (static_cast<float>(x) + 0.5f) / kSide * 2 - 1,
                            dy = (static_cast<float>(y) + 0.5f) / kSide * 2 - 1;
                const float t = std::clamp(1.f - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
                std::uint8_t* at = dot->data.data() + (y * kSide + x) * 4;
                at[0] = at[1] = at[2] = 255;
                at[3] = static_cast<std::uint8_t>(std::lround(255.f * std::min(t * 2.f, 1.f)));
            }
        softDot_ = std::move(dot);
    }
    return softDot_;
}

}  // namespace runtime::render
