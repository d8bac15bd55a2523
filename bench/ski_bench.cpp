// The ski scene running (skier, marker, camera, physics): frame cost, mean and worst. The skier's
// character move against a bare convex sweep of the same capsule through the same colliders,
// both in the same iterations.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <glm/geometric.hpp>
#include <memory>
#include <vector>

#include "bench/OfflineApp.h"
#include "cli/AppHost.h"
#include "cli/Play.h"
#include "platform/core/Collider.h"
#include "platform/core/Ui.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "ski/EsquiManager.h"
#include "ski/SkiMovement.h"

namespace {

constexpr double kFrame = 1.0 / 60;

std::unique_ptr<tarvena::AppHost> skiScene(const char* folder) {
    auto host = bench::launchApp(bench::scratchOptions(folder), "SkiScene");
    host->world().frame(kFrame);
    return host;
}

runtime::SceneObject& object(runtime::World& w, const char* name) {
    return *w.findIncludingInactive(name);
}

// Back to the top of the course, facing down it, as a respawn does.
void toTheTop(runtime::World& w) {
    auto& t = object(w, "EsquiadorAvance").transform();
    t.setPosition({0, 1.02f, -5});
    t.setRotation(runtime::Transform::worldTurn({0, 180, 0}));
}

// Each iteration: one frame of the run, the phone weaving the skier gently down the middle of
// the course (clear of the rocks); back to the top outside the timing before the finish.
void BM_SkiSceneFrame(benchmark::State& state) {
    auto host = skiScene("tarvena-bench-ski-frame");
    auto& w = host->world();
    object(w, "BotonStart").getComponent<runtime::Button>()->click();
    for (int i = 0; i < 4 * 60 + 1; ++i) w.frame(kFrame);
    auto* manager = tarvena::liveEsquiManager(w);
    auto& skier = object(w, "EsquiadorAvance").transform();
    std::vector<double> frames;
    frames.reserve(1 << 20);
    double travelled = 0;
    int n = 0;
    for (auto _ : state) {
        // The heading swings a few degrees either side of straight down, the skier within a metre
        // or two of the middle.
        w.device().gyroscope().setRotationRate({0, 0, 0.15f * std::cos(static_cast<float>(n++) * 0.03f)});
        const glm::vec3 before = skier.position();
        const auto start = std::chrono::steady_clock::now();
        w.frame(kFrame);
        const auto end = std::chrono::steady_clock::now();
        if (frames.size() < frames.capacity())
            frames.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        travelled += glm::length(skier.position() - before);
        if (skier.position().z > 215) {
            state.PauseTiming();
            toTheTop(w);
            n = 0;  // every descent weaves alike
            state.ResumeTiming();
        }
    }
    // The run was on all along and the skier went down the course.
    if (!manager || !manager->playing) state.SkipWithError("the run stopped");
    if (travelled < 0.1 * static_cast<double>(state.iterations()))
        state.SkipWithError("the skier hardly moved");
    double sum = 0;
    for (double f : frames) sum += f;
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        state.counters["mean_us"] = sum / static_cast<double>(frames.size());
        state.counters["p99_us"] = frames[frames.size() * 99 / 100];
        state.counters["worst_us"] = frames.back();
    }
    state.counters["colliders"] = static_cast<double>(w.service<runtime::PhysicsWorld>()->colliderCount());
}
BENCHMARK(BM_SkiSceneFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The scene's colliders as a bare collision world: the course's triangles under their tree,
// boxes where the scene has them (triggers too: they are in our world's broadphase as well).
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> arrays;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    explicit BareWorld(runtime::World& w) {
        std::vector<runtime::SceneObject*> stack(w.roots().begin(), w.roots().end());
        while (!stack.empty()) {
            runtime::SceneObject* o = stack.back();
            stack.pop_back();
            for (auto* c : o->transform().children()) stack.push_back(&c->object());
            auto* c = o->getComponent<runtime::Collider>();
            if (!c || dynamic_cast<runtime::CharacterController*>(c)) continue;
            if (c->mesh) {
                const runtime::Mesh& m = *c->mesh;
                arrays.push_back(std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(m.triangles.size() / 3), const_cast<int*>(m.triangles.data()),
                    static_cast<int>(3 * sizeof(int)), static_cast<int>(m.vertices.size()),
                    const_cast<btScalar*>(&m.vertices.front().x), static_cast<int>(sizeof(glm::vec3))));
                shapes.push_back(std::make_unique<btBvhTriangleMeshShape>(arrays.back().get(), true));
            } else {
                const glm::vec3 h = c->size * o->transform().localScale() * 0.5f;
                shapes.push_back(std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z)));
            }
            auto body = std::make_unique<btCollisionObject>();
            btTransform t;
            const glm::vec3 p = o->transform().transformPoint(c->center);
            const glm::quat r = o->transform().rotation();
            t.setOrigin({p.x, p.y, p.z});
            t.setRotation(btQuaternion(r.x, r.y, r.z, r.w));
            body->setWorldTransform(t);
            body->setCollisionShape(shapes.back().get());
            world.addCollisionObject(body.get());
            objects.push_back(std::move(body));
        }
        world.updateAabbs();
    }
};

// Each iteration: the skier's move for one frame as its behaviour makes it (backwards along its
// forward axis at 10, sinking at 6, leaning 22 degrees on steep ground), then the bare sweep of
// the same capsule from the same place by the same motion. `ratio` is ours over the bare one.
void BM_CharacterMoveAgainstBareSweep(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    auto host = skiScene("tarvena-bench-ski-move");
    auto& w = host->world();
    BareWorld bare(w);
    auto* controller = object(w, "EsquiadorAvance").getComponent<runtime::CharacterController>();
    auto& t = controller->object().transform();
    const btCapsuleShape capsule(controller->radius, controller->height - 2 * controller->radius);
    Clock::duration oursTime{}, bareTime{};
    std::int64_t grounded = 0, bareHits = 0;
    float pitch = 0;
    for (auto _ : state) {
        t.setRotation(runtime::Transform::worldTurn({pitch, 180, 0}));
        const glm::vec3 forward = t.rotation() * glm::vec3(0, 0, 1);
        const glm::vec3 motion =
            -forward * static_cast<float>(10 * kFrame) - glm::vec3(0, static_cast<float>(6 * kFrame), 0);
        const glm::vec3 from = t.position();

        const auto t0 = Clock::now();
        grounded += (controller->move(motion) & runtime::CollisionBelow) != 0;
        const auto t1 = Clock::now();
        btTransform a, b;
        a.setIdentity();
        a.setOrigin({from.x, from.y, from.z});
        b.setIdentity();
        b.setOrigin({from.x + motion.x, from.y + motion.y, from.z + motion.z});
        btCollisionWorld::ClosestConvexResultCallback callback(a.getOrigin(), b.getOrigin());
        bare.world.convexSweepTest(&capsule, a, b, callback);
        const auto t2 = Clock::now();
        bareHits += callback.hasHit();
        oursTime += t1 - t0;
        bareTime += t2 - t1;

        runtime::RaycastHit ground;
        if (w.service<runtime::PhysicsWorld>()->raycast(w, t.position(), {0, -1, 0}, 1.5f, ground, false))
            pitch = tarvena::SkiMovement::pitchFor(ground.normal);
        if (t.position().z > 215) toTheTop(w);
    }
    // Both sides met the ground nearly every time: neither was optimised away or lost in the air.
    const double n = static_cast<double>(state.iterations());
    if (static_cast<double>(grounded) < 0.9 * n || static_cast<double>(bareHits) < 0.9 * n)
        state.SkipWithError("the capsule was not on the ground");
    state.counters["ours_us"] = std::chrono::duration<double, std::micro>(oursTime).count() / n;
    state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bareTime).count() / n;
    state.counters["ratio"] =
        std::chrono::duration<double>(oursTime).count() / std::chrono::duration<double>(bareTime).count();
}
BENCHMARK(BM_CharacterMoveAgainstBareSweep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
