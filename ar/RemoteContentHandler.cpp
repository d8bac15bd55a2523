#include "ar/RemoteContentHandler.h"

#include "platform/bundle/Bundle.h"
#include "platform/core/World.h"
#include "platform/web/WorldWeb.h"

namespace tarvena {

namespace {
constexpr const char* kDefaultContentBase = "https://contenidos.tarvena.example/";
constexpr const char* kBundlePath = "tarvena/Assets/Android/";
}  // namespace

void RemoteContentHandler::OnTrackableStateChanged(runtime::TargetStatus previous,
                                                   runtime::TargetStatus current) {
    logStatus();
    const bool found = findsTarget(current);
    if (found && !contentInstantiated && !downloading()) startTask(GetContentBundle());
    reportSteps(previous, current);
    if (found)
        OnTrackingFound();
    else
        OnTrackingLost();
}

std::string RemoteContentHandler::bundleAddress() const {
    return world().runSetting("contentBaseUrl", kDefaultContentBase) + kBundlePath + assetLink;
}

runtime::Task RemoteContentHandler::GetContentBundle() {
    // Cleared however the task ends: done, failed, or destroyed with its handler.
    struct Flag {
        bool& raised;
        explicit Flag(bool& f) : raised(f) { raised = true; }
        ~Flag() { raised = false; }
    } flag(downloading_.raised);
    if (!world().service<runtime::WebClient>()) {
        world().log().error("WWW download had an error:no web client");
        co_return;
    }
    while (!runtime::web(world()).cacheReady()) co_await runtime::nextFrame();

    std::string address = bundleAddress();
    runtime::WebRequestPtr request = runtime::web(world()).getCached(address, version);
    co_await runtime::untilDone(*request);
    if (!request->error().empty()) {
        world().log().error("WWW download had an error:" + request->error());
        co_return;
    }

    // A bundle that cannot be read, or lacks the asset, creates nothing: the indicator stays
    // and the next found report tries again.
    auto loaded = runtime::Bundle::load(world(), request->bytes(), assetLink);
    if (!loaded) {
        // A refused copy must not stay cached, or every later sighting would be refused again
        // until the version changes.
        world().log().error(loaded.error().message);
        runtime::web(world()).evictCached(address, version);
        co_return;
    }
    std::unique_ptr<runtime::Bundle> bundle = std::move(*loaded);
    runtime::SceneObject* asset = assetName.empty() ? bundle->mainAsset() : bundle->asset(assetName);
    if (!asset) {
        world().log().error("Content bundle " + assetLink + " has no asset named \"" + assetName + "\"");
        co_return;
    }
    if (auto* l = loading.get()) l->setActive(false);
    runtime::SceneObject* p = parent.get();
    world().instantiate(*asset, p ? &p->transform() : nullptr);
    afterCreation();
    contentInstantiated = true;
    bundle->unload();
    // Content that arrives once its stamp is out of view starts as any lost stamp's content does:
    // hidden and paused, until the next sighting shows it.
    if (auto* t = mStampTarget.get(); t && !findsTarget(t->status())) OnTrackingLost();
}

}  // namespace tarvena
