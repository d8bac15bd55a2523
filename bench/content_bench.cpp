// Downloaded content: the stamp tornado at its cap against a plain loop doing the same vector
// math (and, beside physics, the same overlap tests); a cached bundle against a loopback download; loading a
// bundle against parsing its JSON.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "app/AppClasses.h"
#include "app/GameManager.h"
#include "ar/RotacionSellos.h"
#include "bench/support/AllocationCounter.h"
#include "platform/bundle/Bundle.h"
#include "platform/bundle/BundlePacker.h"
#include "platform/core/Collider.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/web/CurlTransport.h"
#include "platform/web/VersionCache.h"
#include "platform/web/WebClient.h"
#include "server/ReferenceServer.h"

namespace {

// Frame after frame of frozen time the stamps are drawn to the origin and their coordinates shrink
// to subnormal floats, which cost the processor many times a normal float's arithmetic. The app's
// stamps never live that long, so both sides of the tornado comparison flush them to zero.
void flushSubnormalsToZero() {
#if defined(__SSE__)
    _mm_setcsr(_mm_getcsr() | 0x8040);  // flush-to-zero and denormals-are-zero
#endif
}

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The stamp spawners of the main scene (the same templates: a holder and the stamp inside it with
// a renderer, its behaviour and a trigger collider) beside the cathedral content with its tornado.
// An error text when the scene cannot be built.
std::string buildTornadoScene(runtime::World& world) {
    tarvena::registerAppClasses(world.classes());
    auto scene = nlohmann::json::parse(R"({"name": "t", "objects": [
        {"id": "gm", "name": "GameManager", "components": [{"type": "GameManager"}]},
        {"id": "sm", "name": "ScriptManager", "components": [{"type": "AparicionCatedral"}, {"type": "ControlTornado"}]},
        {"id": "s1", "name": "SpawnerSellos", "components": [{"type": "SpawnerSellos", "sellos": [{"ref": "x"}, {"ref": "x"}, {"ref": "x"}, {"ref": "x"}]}]},
        {"id": "s2", "name": "SpawnSellos2", "components": [{"type": "SpawnSellos2", "sellos": [{"ref": "x"}], "random1": 0, "random2": 1}]}],
      "templates": [{"id": "x", "name": "Sello", "children": [{"id": "xg", "name": "SelloGiro", "components": [
                     {"type": "Renderer"}, {"type": "RotacionSellos", "padre": {"ref": "x"}},
                     {"type": "Collider", "isTrigger": true, "size": [0.05, 0.05, 0.05]}]}]}]})");
    if (auto loaded = runtime::SceneLoader(world, world.classes(), "bench").load(scene); !loaded)
        return loaded.error().message;
    world.frame(1.0 / 60);
    auto loaded = runtime::Bundle::load(
        world, fileBytes(std::string(TARVENA_BINARY_DIR) + "/content/catedral.bundle"), "catedral");
    auto* bundle = loaded ? loaded->get() : nullptr;
    if (!bundle || !bundle->mainAsset())
        return "content/catedral.bundle missing or bad: build the content_bundles target";
    world.instantiate(*bundle->mainAsset());
    bundle->unload();
    return {};
}

// Stamps living under both spawners.
std::size_t stampsThrown(runtime::World& world) {
    return world.find("SpawnerSellos")->transform().childCount() +
           world.find("SpawnSellos2")->transform().childCount();
}

// Both spawners at their caps (60 stamps alive), the cathedral content shown with its tornado,
// every stamp caught by it and circling. Without physics (physics:0) nothing reports the tornado's
// touch, so each stamp is told of it as the physics world would: that times the stamps' own orbit
// math, which is what the plain loop below does; physics:1 adds the physics step.
void BM_TornadoAtCap(benchmark::State& state) {
    runtime::World world;
    auto physics = state.range(0) ? runtime::PhysicsWorld::install(world) : nullptr;
    if (auto error = buildTornadoScene(world); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    tarvena::liveGameManager(world)->accion = true;
    for (int i = 0; i < 300; ++i) world.frame(1.0 / 60);  // 5 s: every stamp thrown, none 6 s old yet
    // The stamps the loop times: each spawner keeps its own under it.
    std::vector<tarvena::RotacionSellos*> stamps;
    for (const char* spawner : {"SpawnerSellos", "SpawnSellos2"})
        for (auto* stamp : world.find(spawner)->transform().children())
            if (stamp->object().name() == "Sello(Clone)" && stamp->object().activeInHierarchy())
                if (auto* giro = stamp->child(0))
                    if (auto* r = giro->object().getComponent<tarvena::RotacionSellos>()) stamps.push_back(r);
    if (!physics) {
        auto tornado = world.findWithTag("tornado");
        auto* collider = tornado.empty() ? nullptr : tornado.front()->getComponent<runtime::Collider>();
        if (!collider) {
            state.SkipWithError("the cathedral content has no tornado collider");
            return;
        }
        for (auto* r : stamps) r->OnTriggerEnter(*collider);
    }
    // Frozen scaled time keeps all 60 alive (their 6-second end never comes) while every stamp
    // still tumbles, circles and rises each frame.
    world.time().setTimeScale(0);
    flushSubnormalsToZero();
    for (auto _ : state) world.frame(1.0 / 60);
    // What the loop is compared with: all 60 stamps still alive, each circling the tornado, and
    // where they are consumed as the plain loop's are.
    std::size_t alive = 0, circling = 0;
    glm::vec3 sum(0.f);
    for (auto* r : stamps) {
        alive += r->object().activeInHierarchy();
        circling += !r->recienAtrapado;
        sum += r->object().transform().position() + glm::eulerAngles(r->object().transform().rotation());
    }
    if (alive != 60 || circling != 60)
        state.SkipWithError(("the tornado holds " + std::to_string(alive) + " stamps, " +
                             std::to_string(circling) + " of them circling, not 60")
                                .c_str());
    if (!std::isfinite(sum.x + sum.y + sum.z)) state.SkipWithError("the stamps went to NaN");
    state.counters["stamps"] = static_cast<double>(circling);
    state.counters["objects"] = static_cast<double>(world.objectCount());
    state.counters["checksum"] = static_cast<double>(sum.x + sum.y + sum.z);
}
BENCHMARK(BM_TornadoAtCap)->Arg(0)->Arg(1)->ArgNames({"physics"});

// Each iteration a frame of the tornado filling: most frames throw a stamp from each spawner
// (cloning the template with its components, the stamp put under its spawner and its end in 6 s
// booked; with physics, as in the app, the collider's body entering the physics world too). Once every phase
// of throwing is over the cathedral's action ends for one untimed frame (every stamp goes) and
// starts again. `allocs_per_thrown_stamp` counts the heap allocations of the throwing frames over
// the stamps they threw; `allocs_per_steady_frame` those of the frames that threw nothing, for
// what the rest of the frame adds.
void BM_ThrowingStamps(benchmark::State& state) {
    runtime::World world;
    auto physics = state.range(0) ? runtime::PhysicsWorld::install(world) : nullptr;
    if (auto error = buildTornadoScene(world); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Every phase of throwing is over 4 s after the action starts, before the first stamp's end.
    constexpr int kRound = 250;
    auto* gm = tarvena::liveGameManager(world);
    auto restart = [&] {
        gm->accion = false;
        world.frame(1.0 / 60);
        gm->accion = true;
    };
    for (int round = 0; round < 2; ++round) {  // so that whatever is reused has been used once
        restart();
        for (int i = 0; i < kRound; ++i) world.frame(1.0 / 60);
    }
    restart();
    std::size_t thrown = 0, allocations = 0, steadyFrames = 0, steadyAllocations = 0;
    int frames = 0;
    for (auto _ : state) {
        const std::size_t before = stampsThrown(world);
        const bench::AllocationWindow window;
        world.frame(1.0 / 60);
        const std::size_t after = stampsThrown(world);
        if (after > before) {
            thrown += after - before;
            allocations += window.made();
        } else {
            ++steadyFrames;
            steadyAllocations += window.made();
        }
        if (++frames == kRound) {
            state.PauseTiming();
            restart();
            frames = 0;
            state.ResumeTiming();
        }
    }
    if (thrown == 0) state.SkipWithError("no stamp was thrown");
    state.counters["stamps_thrown"] = static_cast<double>(thrown);
    state.counters["allocs_per_thrown_stamp"] =
        thrown ? static_cast<double>(allocations) / static_cast<double>(thrown) : 0;
    state.counters["allocs_per_steady_frame"] =
        steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0;
}
BENCHMARK(BM_ThrowingStamps)->Arg(0)->Arg(1)->ArgNames({"physics"});

// Whether two boxes (centre, turn, half sides) touch: the separating-axis test, as a hand-written
// loop would ask it of each stamp and the tornado.
bool plainBoxesTouch(const glm::vec3& ca, const glm::quat& qa, const glm::vec3& ha, const glm::vec3& cb,
                     const glm::quat& qb, const glm::vec3& hb) {
    const glm::mat3 a = glm::mat3_cast(qa), b = glm::mat3_cast(qb);
    const glm::vec3 d = cb - ca;
    float r[3][3], ar[3][3], t[3];
    for (int i = 0; i < 3; ++i) {
        t[i] = glm::dot(d, a[i]);
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a[i], b[j]);
            ar[i][j] = std::fabs(r[i][j]) + 1e-6f;
        }
    }
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t[i]) > ha[i] + hb[0] * ar[i][0] + hb[1] * ar[i][1] + hb[2] * ar[i][2]) return false;
    for (int j = 0; j < 3; ++j)
        if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) >
            ha[0] * ar[0][j] + ha[1] * ar[1][j] + ha[2] * ar[2][j] + hb[j])
            return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) >
                ha[i1] * ar[i2][j] + ha[i2] * ar[i1][j] + hb[j1] * ar[i][j2] + hb[j2] * ar[i][j1])
                return false;
        }
    return true;
}

// The same per-stamp math over a plain array, as a hand-written loop would keep the tornado: each
// stamp's holder rises while the stamp inside it tumbles and circles the vertical axis through the
// origin (the holder carries the stamp with it). Time stands still as in the app side. With
// overlaps:1 the loop also does what the physics side's step does for the stamps: each stamp's box
// against the tornado's (its trigger, 0.6 x 12 x 0.6 about (0, 5, 0)), a touch that begins or ends
// counted as the reports the app's stamps hear.
void BM_TornadoPlainLoop(benchmark::State& state) {
    struct Stamp {
        glm::vec3 position;  // the stamp's, in the world
        glm::quat rotation;
        glm::quat tumble;  // built once, as each stamp builds its turn once
        glm::vec3 start;   // where the holder rises from
        glm::vec3 holder;  // the holder's position, in the world
        float age, speed;
        glm::vec3 half;  // of its trigger box: 0.05 on a side, at the stamp's scale
        bool touching;
    };
    const bool overlaps = state.range(0) != 0;
    const glm::vec3 tornadoCentre(0, 5, 0), tornadoHalf(0.3f, 6, 0.3f);
    const glm::quat unturned(1, 0, 0, 0);
    std::size_t touches = 0;
    std::vector<Stamp> stamps(60);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-1, 1);
    for (auto& s : stamps) {
        const glm::vec3 thrown{d(rng), d(rng), d(rng)};
        s = {thrown,
             glm::quat(1, 0, 0, 0),
             glm::quat(glm::radians(glm::vec3(d(rng) * 10, d(rng) * 10, d(rng) * 10))),
             thrown,
             thrown,
             1 + d(rng) * 0.5f,
             -200 + d(rng) * 50,
             glm::vec3(0.025f * (0.055f + d(rng) * 0.045f)),
             false};
    }
    flushSubnormalsToZero();
    bool accion = true;
    benchmark::DoNotOptimize(accion);
    for (auto _ : state) {
        for (auto& s : stamps) {
            if (!accion) continue;
            const glm::quat turned = glm::normalize(s.tumble * s.rotation);
            const glm::quat q = glm::angleAxis(glm::radians(s.speed * s.age / 50), glm::vec3(0, 1, 0));
            s.position = q * s.position;
            s.rotation = glm::normalize(q * turned);
            const glm::vec3 risen =
                glm::mix(s.start, glm::vec3(0, 10, 0), std::clamp(s.age / 40.f, 0.f, 1.f));
            s.position += risen - s.holder;
            s.holder = risen;
            if (overlaps) {
                const bool now =
                    plainBoxesTouch(s.position, s.rotation, s.half, tornadoCentre, unturned, tornadoHalf);
                touches += now != s.touching;
                s.touching = now;
            }
        }
        benchmark::DoNotOptimize(stamps.data());
        benchmark::ClobberMemory();
    }
    // The loop's result, consumed: every stamp where the math put it, none lost to a NaN.
    glm::vec3 sum(0.f);
    for (const auto& s : stamps) sum += s.position + glm::eulerAngles(s.rotation);
    if (!std::isfinite(sum.x + sum.y + sum.z)) state.SkipWithError("the plain loop's stamps went to NaN");
    state.counters["stamps"] = static_cast<double>(stamps.size());
    state.counters["checksum"] = static_cast<double>(sum.x + sum.y + sum.z);
    state.counters["touches_begun_or_ended"] = static_cast<double>(touches);
    if (overlaps && touches == 0) state.SkipWithError("no stamp ever touched the tornado");
}
BENCHMARK(BM_TornadoPlainLoop)->Arg(0)->Arg(1)->ArgNames({"overlaps"});

// The moon bundle through the web client: from loopback the first time, from the cache after.
void BM_BundleFetch(benchmark::State& state) {
    const bool cached = state.range(0) != 0;
    auto folder = std::filesystem::temp_directory_path() / ("tarvena_bench_" + std::to_string(::getpid()));
    tarvena::ServerOptions options;
    options.catalogue = folder / "catalogue.sqlite";
    options.content = std::string(TARVENA_BINARY_DIR) + "/content";
    std::filesystem::create_directories(folder);
    tarvena::ReferenceServer server(options);
    if (auto started = server.start(); !started) {
        state.SkipWithError(started.error().message.c_str());
        return;
    }
    const std::string url = server.baseUrl() + "tarvena/Assets/Android/luna.bundle";
    auto cache = std::make_shared<runtime::VersionCache>(folder / "cache");
    runtime::WebClient client(std::make_unique<runtime::CurlTransport>(), cache);
    int version = 1;
    auto fetch = [&](int v) {
        auto r = client.getCached(url, v);
        while (!r->isDone()) {
            client.poll();
            std::this_thread::yield();
        }
        return r;
    };
    fetch(version);
    const std::size_t before = server.requestCount();
    for (auto _ : state) {
        auto r = fetch(cached ? version : ++version);  // a new version always misses the cache
        benchmark::DoNotOptimize(r->bytes().data());
    }
    state.counters["requests"] = static_cast<double>(server.requestCount() - before);
    server.stop();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BundleFetch)->Arg(0)->Arg(1)->ArgNames({"cached"})->UseRealTime();

// A larger bundle than the shipped ones: one template, a root with 400 children, each with an id,
// a name, a position and rotation, an Animator with a speed and a Renderer (no references).
nlohmann::json bigDescription() {
    nlohmann::json d = {{"main", "Raiz"}, {"templates", nlohmann::json::array()}};
    nlohmann::json root = {{"id", "r"}, {"name", "Raiz"}, {"children", nlohmann::json::array()}};
    for (int i = 0; i < 400; ++i)
        root["children"].push_back(
            {{"id", "o" + std::to_string(i)},
             {"name", "Objeto" + std::to_string(i)},
             {"transform", {{"position", {i * 0.1, 0.5, -1.25}}, {"rotation", {0, 90, 0}}}},
             {"components", {{{"type", "Animator"}, {"speed", 1.5}}, {{"type", "Renderer"}}}}});
    d["templates"].push_back(root);
    return d;
}

// Each iteration: Bundle::load of the packed bytes (header, sizes and CRC-32 checks; CBOR decoded
// into a JSON document with the nesting, text and list limits; the bundle's shape and object count;
// then the scene loader's class and field checks while it builds the 401 template objects with their
// 800 components), then unload() destroying them and one frame of the world.
void BM_BundleLoad(benchmark::State& state) {
    auto packed = runtime::packBundle(bigDescription());
    if (!packed) {
        state.SkipWithError(packed.error().message.c_str());
        return;
    }
    const std::vector<std::uint8_t>& bytes = *packed;
    runtime::World world;
    tarvena::registerAppClasses(world.classes());
    for (auto _ : state) {
        auto b = runtime::Bundle::load(world, bytes, "big");
        if (!b) {
            state.SkipWithError(b.error().message.c_str());
            return;
        }
        benchmark::DoNotOptimize(b->get());
        (*b)->unload();
        world.frame(0.016);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_BundleLoad);

// Each iteration: nlohmann::json::parse of the same description dumped as compact JSON text, then
// the document destroyed. No checks and nothing built; the goal is BundleLoad at >= 0.8x its speed.
void BM_JsonParseOfTheSameContent(benchmark::State& state) {
    const std::string text = bigDescription().dump();
    for (auto _ : state) {
        auto j = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonParseOfTheSameContent);

}  // namespace

BENCHMARK_MAIN();
