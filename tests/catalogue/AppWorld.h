#pragma once
#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AppClasses.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneLibrary.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/web/BrowserAddress.h"
#include "platform/web/MemoryTransport.h"
#include "platform/web/WorldWeb.h"
#include "tests/support/ResultOf.h"
#include "tests/support/TemporaryFolder.h"

namespace tarvena::testing {

// A world with the app's classes, a web client of any transport, the run's catalogue address,
// the trace kept as text lines and every scene change asked for recorded (nothing is built).
class AppWorld {
public:
    static constexpr const char* kBase = "http://catalogo.test/PHPSellos/";

    explicit AppWorld(std::unique_ptr<runtime::Transport> transport = nullptr) {
        if (!transport) {
            auto inMemory = std::make_unique<runtime::MemoryTransport>();
            memory = inMemory.get();
            transport = std::move(inMemory);
        }
        registerAppClasses(world.classes());
        world.device().addressCheck = runtime::checkBrowserAddress;
        world.paths().persistentData = folder.path();
        world.setRunSetting("catalogueBaseUrl", kBase);
        world.trace().setClock([this] { return world.time().realtimeSinceStartup(); });
        world.trace().addSink(
            [this](const runtime::TraceEvent& e) { trace.push_back(runtime::Trace::formatText(e)); });
        world.log().setKeepLines(true);
        runtime::installWeb(world, std::make_shared<runtime::WebClient>(std::move(transport), nullptr));
        runtime::web(world).setObserver([this](std::string_view method, std::string_view url, bool) {
            world.trace().emit("web", method, {runtime::bare("url", std::string(url))});
        });
        world.setSceneBuilder([this](runtime::World&, const runtime::SceneRequest& r) {
            scenesBuilt.push_back(r.index.value_or(-1));
            return true;
        });
    }

    // Loads one of the app's scene files into the world, as the scene library would.
    void loadSceneFile(const std::string& file) {
        const auto path = std::filesystem::path(TARVENA_SOURCE_DIR) / "scenes" / file;
        runtime::SceneLoader loader(world, world.classes(), file);
        EXPECT_TRUE(succeeded(loader.load(valueOf(runtime::readSceneFile(path)))));
    }

    void frames(int count, double dt = 1.0 / 60) {
        for (int i = 0; i < count; ++i) world.frame(dt);
    }

    const std::vector<std::string>& log() { return world.log().lines(); }
    bool logged(const std::string& line) { return std::ranges::count(log(), line) > 0; }

    runtime::SceneObject& object(const std::string& name) {
        runtime::SceneObject* o = world.findIncludingInactive(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    template <class T>
    T& component(const std::string& name) {
        T* c = object(name).getComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + name);
        return *c;
    }

    // Declared before the world, which may still trace while it is torn down.
    ::TemporaryFolder folder;
    std::vector<std::string> trace;
    std::vector<int> scenesBuilt;
    runtime::MemoryTransport* memory = nullptr;
    runtime::World world;
};

}  // namespace tarvena::testing
