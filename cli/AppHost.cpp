/*
 * Sets up a runnable world from the options in two stages. The first makes the world, registers
 * the classes and validates the scene library; the second claims the data folder, may start a
 * local server and installs the services that scenes use. prepare runs the first stage, start runs
 * both, and launch then loads a scene. Failures come back as results, so a host can be destroyed
 * halfway through and its destructor has to cope with parts that were not made.
 */
#include "cli/AppHost.h"

#include <fmt/format.h>

#include "app/AppClasses.h"
#include "cli/DataFolderLock.h"
#include "cli/SceneNames.h"
#include "platform/core/SceneLoader.h"
#include "platform/files/AtomicFile.h"
#include "platform/image/SpriteFolder.h"
#include "platform/model/ModelFolder.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/settings/SettingsStore.h"
#include "platform/web/BrowserAddress.h"
#include "platform/web/CurlTransport.h"
#include "platform/web/VersionCache.h"
#include "platform/web/WorldWeb.h"
#include "server/ReferenceServer.h"

namespace tarvena {

namespace {
// Used by the name listing and by the scene builder, so that both refer to the same dataset.
constexpr const char* kDataset = "La_Cama_Sol";

// The folder, created when missing, takes a file. A full disk is no reason not to start: the app
// runs on, and each write that then fails (the cache's, the settings') says so; what the test
// met is noted in `full` for the log.
runtime::Result<void> ensureWritableFolder(const std::filesystem::path& folder,
                                           std::vector<std::string>& full) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return runtime::Error{"cannot create data folder " + folder.string() + ": " + ec.message(),
                              ec.value()};
    // A real write is the test, since create_directories also succeeds for a folder that exists
    // but cannot be written to.
    auto probe = folder / ".write-test";
    if (auto written = runtime::AtomicFile::write(probe, std::string_view("ok")); !written) {
        // ENOSPC and EDQUOT, a full disk and a used-up quota, are let through; another failure,
        // such as denied access, stops the start.
        if (written.error().code != ENOSPC && written.error().code != EDQUOT) return written;
        full.push_back(written.error().message);
    }
    std::filesystem::remove(probe, ec);
    return {};
}
}  // namespace

namespace {
// Merges the object names of all scenes, so which scene an object came from is lost. If either the
// scenes or the dataset cannot be read, the caller gets the error and no partial names.
runtime::Result<ScenarioNames> namesOf(const runtime::Result<std::vector<SceneObjectNames>>& found,
                                       const std::filesystem::path& streamingAssets) {
    if (!found) return found.error();
    ScenarioNames names;
    for (const auto& scene : *found) {
        names.scenes.push_back(scene.scene);
        for (const auto& object : scene.objects) names.objects.insert(object.name);
    }
    auto targets =
        runtime::Tracker::readDataset(streamingAssets / "ImageTargets" / (std::string(kDataset) + ".xml"));
    if (!targets) return targets.error();
    names.targets = std::move(*targets);
    return names;
}
}  // namespace

// Works without a host by filling a class registry of its own.
runtime::Result<ScenarioNames> packagedNames(const std::filesystem::path& scenes,
                                             const std::filesystem::path& streamingAssets) {
    runtime::ClassRegistry registry;
    registerAppClasses(registry);
    return namesOf(readSceneObjectNames(scenes, registry), streamingAssets);
}

// Takes the classes from the host's world, where readScenes has already registered them, so a host
// from prepare is enough.
runtime::Result<ScenarioNames> packagedNames(AppHost& host, const std::filesystem::path& streamingAssets) {
    return namesOf(readSceneObjectNames(host.scenes(), host.world().classes()), streamingAssets);
}

AppHost::AppHost(AppOptions options) : options_(std::move(options)) {}

runtime::Result<std::unique_ptr<AppHost>> AppHost::prepare(AppOptions options) {
    std::unique_ptr<AppHost> host(new AppHost(std::move(options)));
    if (auto read = host->readScenes(); !read) return read.error();
    return host;
}

runtime::Result<std::unique_ptr<AppHost>> AppHost::start(AppOptions options) {
    auto host = prepare(std::move(options));
    if (!host) return host.error();
    // On an error the host is destroyed here, which releases whatever open had already taken, such
    // as the folder lock.
    if (auto opened = (*host)->open(); !opened) return opened.error();
    return host;
}

runtime::Result<void> AppHost::readScenes() {
    // Absolute, so that the trace can show it under one fixed name wherever it is.
    if (options_.showDataAs) options_.data = std::filesystem::absolute(options_.data).lexically_normal();
    world_ = std::make_unique<runtime::World>();
    // The registry must be filled before the library is read against it.
    registerAppClasses(world_->classes());
    auto read = runtime::SceneLibrary::read(options_.scenes, world_->classes());
    if (!read) return read.error();
    library_ = std::make_unique<runtime::SceneLibrary>(std::move(*read));
    if (auto valid = library_->validateAll(); !valid) return valid;
    if (options_.offline) library_->setVariant("offline");
    return {};
}

runtime::Result<void> AppHost::open() {
    auto persistent = options_.data / "persistent";
    auto appData = options_.data / "app";
    std::vector<std::string> full;
    // The data folder has to exist before the lock can be taken on it; the two subfolders are
    // created and tested only once the lock is held.
    if (auto writable = ensureWritableFolder(options_.data, full); !writable) return writable;
    auto lock = DataFolderLock::acquire(options_.data);
    if (!lock) return lock.error();
    lock_ = std::move(*lock);
    if (auto writable = ensureWritableFolder(persistent, full); !writable) return writable;
    if (auto writable = ensureWritableFolder(appData, full); !writable) return writable;

    runtime::CurlTransport::Options transport;
    if (options_.server) {
        serverUrl_ = *options_.server;
        // Paths are joined to this address by plain appending, so a missing closing slash is
        // added.
        if (serverUrl_.empty() || serverUrl_.back() != '/') serverUrl_ += '/';
    } else if (options_.startServer) {
        ServerOptions so;
        so.catalogue = options_.data / "server" / "catalogue.sqlite";
        so.content = options_.content;
        std::error_code ec;
        std::filesystem::create_directories(options_.data / "server", ec);
        // Port 0 lets the system pick a free port; the real number is known only after start and
        // is read from port().
        so.port = 0;
        so.publicUrl = fmt::format("http://{}/", kLocalServerAddress);
        server_ = std::make_unique<ReferenceServer>(so);
        if (auto started = server_->start(); !started) return started;
        serverUrl_ = so.publicUrl;
        // Request addresses keep the fixed public name from run to run, while curl connects to the
        // port just opened. The entry is in curl's connect-to form of four parts, so
        // kLocalServerAddress has to supply both host and port.
        transport.connectTo.push_back(fmt::format("{}:{}:{}", kLocalServerAddress, so.host, server_->port()));
    }

    auto& w = *world_;
    if (options_.traceSink) w.trace().addSink(options_.traceSink);
    if (options_.showDataAs) w.trace().showFolderAs(options_.data.string(), *options_.showDataAs);
    physics_ = runtime::PhysicsWorld::install(w);
    if (options_.models) {
        w.provide<runtime::ModelReader>(std::make_shared<runtime::ModelFolder>(*options_.models));
        w.provide<runtime::SpriteReader>(std::make_shared<runtime::SpriteFolder>(*options_.models));
    }
    w.paths() = {options_.streamingAssets, persistent, appData};
    w.random().seed(options_.seed);
    w.tracker().camera().hasTorch = options_.hasTorch;
    // A value other than "iphone" or "other", a misspelt one included, selects Android.
    w.device().platform = options_.platform == "iphone"  ? runtime::Device::Platform::IPhone
                          : options_.platform == "other" ? runtime::Device::Platform::Other
                                                         : runtime::Device::Platform::Android;
    w.device().decimalMark = options_.decimalMark;
    w.device().addressCheck = runtime::checkBrowserAddress;
    // The folder tests ran before the trace was set up, so their messages were collected and are
    // logged only now.
    for (const auto& problem : full)
        w.log().error("Data folder full (" + problem + "); going on without saving");
    auto settings = std::make_shared<runtime::SettingsStore>(options_.data / "settings.json");
    // A settings file that could not be loaded is logged, and the store is provided all the same.
    if (const auto& loaded = settings->loaded(); !loaded) w.log().error(loaded.error().message);
    w.provide(std::move(settings));
    auto cache = std::make_shared<runtime::VersionCache>(persistent / "cache");
    if (!cache->isReady())
        w.log().error("Download cache unavailable (" + cache->problem() + "); downloading without it");
    // A message sent just before the app quits still gets a moment to arrive.
    transport.exitGrace = std::chrono::seconds(2);
    // The transport options are handed over here, so connectTo and exitGrace have to be set by
    // this point.
    runtime::installWeb(
        w, std::make_shared<runtime::WebClient>(std::make_unique<runtime::CurlTransport>(transport), cache));
    // Both observers hold this plain pointer, so they must not be called once the world and its
    // trace are gone.
    auto* trace = &w.trace();
    runtime::web(w).setObserver([trace](std::string_view method, std::string_view url, bool fromCache) {
        trace->emit("web", method,
                    {runtime::bare("url", std::string(url)), runtime::flag("cached", fromCache)});
    });
    runtime::web(w).setEndObserver(
        [trace](std::string_view method, std::string_view url, long status, std::string_view error) {
            std::vector<runtime::TraceField> fields{
                runtime::bare("url", std::string(url)),
                runtime::bare("result", std::string(error.empty() ? "done" : "failed"))};
            // Status and error are independent: a failed request can carry both, and one without a
            // positive status leaves that field out.
            if (status > 0) fields.push_back(runtime::named("status", std::int64_t{status}));
            if (!error.empty())
                fields.push_back(runtime::named("error", runtime::TraceText{std::string(error)}));
            trace->emit("web", method, std::move(fields));
        });
    if (!serverUrl_.empty()) {
        // With a server, this replaces the address a class holds by itself: ConexionBDD reads it
        // in Awake, so it must be set before a scene is loaded.
        w.setRunSetting("catalogueBaseUrl", serverUrl_ + "PHPSellos/");
        w.setRunSetting("contentBaseUrl", serverUrl_);
    }
    // The tracker reads its dataset afresh for each scene: the extracted copy once there is one.
    auto* library = library_.get();
    auto packaged = options_.streamingAssets / "ImageTargets";
    // The callbacks hold the library as a plain pointer and the folders by value, so the world
    // must not build or check a scene after library_ is gone.
    w.setSceneBuilder(
        [library, persistent, packaged](runtime::World& world, const runtime::SceneRequest& request) {
            world.tracker().loadDataset(persistent / "ImageTargets", packaged, kDataset);
            return library->build(world, request);
        });
    w.setSceneCheck(
        [library](const runtime::SceneRequest& request) { return library->find(request) != nullptr; });
    return {};
}

AppHost::~AppHost() {
    // The order matters. The world goes first because its callbacks and services use the library,
    // the physics and the server. The lock goes last, so that the data folder stays claimed until
    // the server, whose catalogue lies in it, has stopped. A host that only went through prepare
    // has no server, hence the test.
    world_.reset();
    physics_.reset();
    if (server_) server_->stop();
    lock_.reset();
}

// Needs open to have run, since that is where the world gets its scene builder.
runtime::Result<void> AppHost::launch(const std::optional<std::string>& scene) {
    if (scene) {
        // The lookup is by name alone, with no index, so a wrong name comes back as an error
        // before the world is asked to load it.
        if (!library_->find({std::nullopt, *scene}))
            return runtime::Error{"cannot launch scene " + *scene + ": the build list has no such scene"};
        world_->loadScene(*scene);
    } else {
        world_->loadScene(0);
    }
    return {};
}

}  // namespace tarvena
