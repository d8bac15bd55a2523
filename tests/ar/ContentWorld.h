#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/AppClasses.h"
#include "app/GameManager.h"
#include "ar/RemoteContentHandler.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/settings/SettingsStore.h"
#include "platform/web/MemoryTransport.h"
#include "platform/web/VersionCache.h"
#include "platform/web/WorldWeb.h"
#include "tests/support/ResultOf.h"

namespace tarvena::testing {

// A content bundle as the build packs it (the content_bundles target). One that is not there is a
// failed assertion that names it, and the test ends: nothing runs on content that never came.
inline std::vector<std::uint8_t> shippedBundle(const std::string& name) {
    const std::string path = std::string(TARVENA_BINARY_DIR) + "/content/" + name + ".bundle";
    std::ifstream f(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    if (bytes.empty()) {
        const std::string missing = "the packed bundle " + path + " is missing or empty";
        ADD_FAILURE() << missing;
        throw std::runtime_error(missing);
    }
    return bytes;
}

// Uses the same base as the contentBaseUrl set in launch, so the result matches what a handler
// requests for a relative assetLink.
inline std::string bundleUrl(const std::string& file) {
    return "http://127.0.0.1:9/tarvena/Assets/Android/" + file;
}

// A small main AR scene built in code: the manager, "ScriptManager" with the experiences, the
// moon and cathedral targets with their downloading handlers, indicators and spawners; the web
// answered from memory, the cache and settings in a fresh folder, the trace kept.
class ContentWorld : public ::testing::Test {
protected:
    std::filesystem::path data;
    std::unique_ptr<runtime::World> w;
    // Does not own the transport: the web client does, and this pointer lets tests reach the
    // in-memory answers.
    runtime::MemoryTransport* memory = nullptr;
    std::shared_ptr<runtime::PhysicsWorld> physics;
    std::vector<runtime::TraceEvent> events;
    // Simulated seconds per frame, sixty to the second; run and launch both step by it.
    double frameLength = 1.0 / 60.0;

    void SetUp() override {
        // The random number and the process id together keep test processes that run at the same
        // time out of each other's folders.
        data = std::filesystem::temp_directory_path() /
               ("tarvena_ar_" + std::to_string(std::random_device{}()) + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(data);
    }
    void TearDown() override {
        // The world goes first, because its settings store and cache work inside the folder
        // removed next. The error_code overload keeps a failed removal from throwing.
        w.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }

    // A fresh run of the app over the same data folder (cache and settings carry over).
    // `beforeStart` runs once the scene is built, before its first frame (stamps already in view).
    void launch(nlohmann::json scene = sceneDescription(), std::unique_ptr<runtime::Transport> transport = {},
                const std::function<void(runtime::World&)>& beforeStart = {}) {
        // The old world is destroyed before the new one is made, so two worlds never share the
        // settings file and cache. Clearing the events makes count start from zero at each launch.
        w.reset();
        events.clear();
        w = std::make_unique<runtime::World>();
        registerAppClasses(w->classes());
        w->paths().persistentData = data;
        w->provide(std::make_shared<runtime::SettingsStore>(data / "settings.json"));
        if (!transport) {
            auto m = std::make_unique<runtime::MemoryTransport>();
            // The pointer is taken before the move, which leaves m empty.
            memory = m.get();
            transport = std::move(m);
        }
        runtime::installWeb(
            *w, std::make_shared<runtime::WebClient>(
                    std::move(transport), std::make_shared<runtime::VersionCache>(data / "cache")));
        w->setRunSetting("contentBaseUrl", "http://127.0.0.1:9/");
        w->log().setKeepLines(true);
        // Clock and sink are in place before the scene loads, so events from loading are kept as
        // well. Both lambdas hold this fixture, which outlives the world.
        w->trace().setClock([this] { return w->time().realtimeSinceStartup(); });
        w->trace().addSink([this](const runtime::TraceEvent& e) { events.push_back(e); });
        physics = runtime::PhysicsWorld::install(*w);
        // A failed load leaves launch here, without calling beforeStart or running a frame.
        ASSERT_TRUE(succeeded(runtime::SceneLoader(*w, w->classes(), "test scene").load(scene)));
        if (beforeStart) beforeStart(*w);
        w->frame(frameLength);
    }

    runtime::World& world() { return *w; }
    void run(double seconds) {
        const int frames = static_cast<int>(seconds / frameLength + 0.5);
        for (int i = 0; i < frames; ++i) {
            w->frame(frameLength);
            // Downloads and cache writes finish on other threads in real time: give them some.
            if (anyDownloading()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A download the test does not hold may still be on its way (cache writes are synced to
        // disk first): frames go on until it lands, within a real-time bound.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (anyDownloading() && (!memory || memory->held() == 0) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            w->frame(frameLength);
        }
    }
    // Whether `test` holds for an object of the tree under `o`, `o` first. A walk by recursion:
    // GCC 12's optimiser takes a copied vector of pointers used as a stack for freeing what it
    // did not allocate.
    template <class Test>
    static bool anyInTree(runtime::SceneObject& o, const Test& test) {
        if (test(o)) return true;
        for (auto* c : o.transform().children())
            if (anyInTree(c->object(), test)) return true;
        return false;
    }
    bool anyDownloading() {
        for (auto* root : w->roots()) {
            if (anyInTree(*root, [](runtime::SceneObject& o) {
                    auto* h = o.getComponent<RemoteContentHandler>();
                    return h && h->downloading();
                }))
                return true;
        }
        return false;
    }
    void report(const std::string& target, runtime::TargetStatus s) {
        w->tracker().report(target, s, runtime::StatusInfo::Normal);
    }
    GameManager& gm() { return *liveGameManager(*w); }
    runtime::SceneObject* object(const std::string& name) { return w->findIncludingInactive(name); }
    template <class T>
    T* component(const std::string& name) {
        auto* o = object(name);
        return o ? o->getComponent<T>() : nullptr;
    }
    std::size_t requests() const { return memory ? memory->received().size() : 0; }
    bool logged(const std::string& part) const {
        for (auto& l : w->log().lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::size_t count(const std::string& kind, const std::string& subject,
                      const std::string& detail = {}) const {
        std::size_t n = 0;
        for (auto& e : events)
            if (e.kind == kind && e.subject == subject && e.detail.find(detail) != std::string::npos) ++n;
        return n;
    }
    // How many live objects carry this name.
    std::size_t alive(const std::string& name) const {
        std::size_t n = 0;
        for (auto* root : w->roots()) {
            anyInTree(*root, [&](runtime::SceneObject& o) {
                if (o.isAlive() && !o.isDestroyed() && o.name() == name) ++n;
                return false;
            });
        }
        return n;
    }

    // Static because launch uses it as a default argument, where no fixture object is available to
    // call it on.
    static nlohmann::json sceneDescription() {
        // References go by id and may point forward: idiomas names audioCatedralEsp, which is
        // declared after it. The spawners repeat one template id, so all their entries share a
        // single "sello" template.
        return nlohmann::json::parse(R"({
          "name": "01_PrincipalRA",
          "resources": {"audio": [{"name": "audio/luna_es", "length": 38.0}, {"name": "audio/luna_en", "length": 36.0},
                                  {"name": "audio/catedral_es", "length": 41.0}]},
          "objects": [
            {"id": "gm", "name": "GameManager", "components": [{"type": "GameManager"}]},
            {"id": "idiomas", "name": "Idiomas", "components": [{"type": "ControlIdiomas",
                "fuenteSonidoESP": {"ref": "audioCatedralEsp", "component": "AudioSource"}}]},
            {"id": "audioCatedralEsp", "name": "AudioCatedralESP", "components": [{"type": "AudioSource", "clip": {"resource": "audio/catedral_es"}}]},
            {"id": "sm", "name": "ScriptManager", "components": [
                {"type": "AnimacionLuna", "plantillaAstronauta": {"ref": "astro"}, "plantillaDedo": {"ref": "dedo"}},
                {"type": "AparicionCatedral"}, {"type": "ControlTornado"}]},
            {"id": "esp", "name": "AudioManagerLunaESP", "components": [{"type": "AudioSource", "clip": {"resource": "audio/luna_es"}}]},
            {"id": "eng", "name": "AudioManagerLunaENG", "components": [{"type": "AudioSource", "clip": {"resource": "audio/luna_en"}}]},
            {"id": "tl", "name": "ImageTarget_Luna", "components": [{"type": "ImageTarget", "targetName": "Luna"},
                {"type": "TevrinLuna", "assetLink": "luna.bundle", "version": 1, "parent": {"ref": "sitioLuna"}, "loading": {"ref": "cargandoLuna"}}],
             "children": [{"id": "sitioLuna", "name": "ContenidoLunaSitio"},
                          {"id": "cargandoLuna", "name": "CargandoLuna", "components": [{"type": "Renderer"}]}]},
            {"id": "tc", "name": "ImageTarget_Catedral", "components": [{"type": "ImageTarget", "targetName": "Catedral"},
                {"type": "TevrinCatedral", "assetLink": "catedral.bundle", "version": 1, "parent": {"ref": "sitioCatedral"},
                 "loading": {"ref": "cargandoCatedral"}, "scriptAudio": {"ref": "idiomas", "component": "ControlIdiomas"}}],
             "children": [{"id": "sitioCatedral", "name": "ContenidoCatedralSitio"},
                          {"id": "cargandoCatedral", "name": "CargandoCatedral", "components": [{"type": "Renderer"}]},
                          {"id": "s1", "name": "SpawnerSellos", "components": [{"type": "SpawnerSellos",
                              "sellos": [{"ref": "sello"}, {"ref": "sello"}, {"ref": "sello"}, {"ref": "sello"}]}]},
                          {"id": "s2", "name": "SpawnSellos2", "components": [{"type": "SpawnSellos2",
                              "sellos": [{"ref": "sello"}, {"ref": "sello"}], "random1": 0, "random2": 2}]}]}
          ],
          "templates": [
            {"id": "astro", "name": "Astronauta", "components": [{"type": "Renderer"}]},
            {"id": "dedo", "name": "Dedo", "components": [{"type": "Renderer"}]},
            {"id": "sello", "name": "Sello", "children": [{"id": "selloGiro", "name": "SelloGiro", "components": [
                {"type": "Renderer"}, {"type": "RotacionSellos", "padre": {"ref": "sello"}},
                {"type": "Collider", "isTrigger": true, "size": [0.2, 0.2, 0.2]}]}]}
          ]})");
    }
};

}  // namespace tarvena::testing
