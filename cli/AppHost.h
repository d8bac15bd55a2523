#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cli/ScenarioCheck.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/SceneLibrary.h"
#include "platform/core/Trace.h"
#include "platform/core/World.h"
#include "platform/files/Result.h"

namespace tarvena {

class DataFolderLock;
class ReferenceServer;
}  // namespace tarvena
namespace runtime {
class PhysicsWorld;
}  // namespace runtime
namespace tarvena {

// The address the app reaches the in-process server under, whatever loopback port it really
// has: the cache keys and the trace stay the same from run to run.
inline constexpr const char* kLocalServerAddress = "127.0.0.1:8731";

struct AppOptions {
    std::filesystem::path data;             // persistent data, application data, settings, caches
    std::filesystem::path scenes;           // the build list and scene files
    std::filesystem::path streamingAssets;  // packaged assets
    std::filesystem::path content;          // packed bundles served by the in-process server
    // The app's models and pictures, read into the scenes' meshes and sprites only when something
    // draws them; without a folder every model is a name with an empty mesh, every sprite a name.
    std::optional<std::filesystem::path> models;
    bool offline = false;
    std::uint64_t seed = 1;
    std::string platform = "android";
    char decimalMark = '.';  // of the device's culture
    // With a server URL (ending in "/") nothing is started here; otherwise the reference
    // server runs in-process on a free loopback port.
    std::optional<std::string> server;
    bool startServer = true;
    bool hasTorch = true;
    // Attached to the trace before anything reads the disk, so that what the start-up finds
    // (a damaged settings file, an unusable cache folder) reaches whoever watches.
    runtime::Trace::Sink traceSink;
    // The name the trace shows the data folder under ("/data"), so that it reads the same
    // wherever the run keeps its files; the real path when empty.
    std::optional<std::string> showDataAs;
};

// The app as launched on a phone: a world with its services, the scenes, the web and the
// local server behind it.
class AppHost {
public:
    // The app ready to launch, or why it cannot be (unwritable data folder, bad scene file, port
    // taken).
    static runtime::Result<std::unique_ptr<AppHost>> start(AppOptions options);
    // The first half of start(): the world and its scenes, read and checked, and nothing written
    // yet, so that a scenario can be checked against them before its run touches the data folder.
    // open() is the second half.
    static runtime::Result<std::unique_ptr<AppHost>> prepare(AppOptions options);
    runtime::Result<void> open();
    ~AppHost();

    runtime::World& world() { return *world_; }
    const runtime::ClassRegistry& classes() const { return world_->classes(); }
    const runtime::SceneLibrary& scenes() const { return *library_; }
    // Asks for the first scene: by name, or build index 0.
    runtime::Result<void> launch(const std::optional<std::string>& scene);
    std::string serverUrl() const { return serverUrl_; }

private:
    explicit AppHost(AppOptions options);
    runtime::Result<void> readScenes();

    AppOptions options_;
    std::unique_ptr<DataFolderLock> lock_;
    std::unique_ptr<runtime::SceneLibrary> library_;
    std::unique_ptr<ReferenceServer> server_;
    std::unique_ptr<runtime::World> world_;
    std::shared_ptr<runtime::PhysicsWorld> physics_;
    std::string serverUrl_;
};

// The scenes of the build list, the objects they hold and the targets of the packaged tracker
// dataset, for checking a scenario before anything runs, or why they cannot be read: read here,
// or taken from the scenes a prepared host has read.
runtime::Result<ScenarioNames> packagedNames(const std::filesystem::path& scenes,
                                             const std::filesystem::path& streamingAssets);
runtime::Result<ScenarioNames> packagedNames(AppHost& host, const std::filesystem::path& streamingAssets);

}  // namespace tarvena
