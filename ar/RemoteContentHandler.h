#pragma once
#include <string>

#include "ar/ContentTargetHandler.h"
#include "platform/core/Task.h"

namespace tarvena {

// A stamp whose content is downloaded: the first found report fetches its bundle (through the
// version cache), clones the asset under `parent` and runs the member's after-creation steps.
// Found and lost reports show and hide everything under the target; content created while the
// stamp is out of view is hidden and paused at once. At most one bundle task runs at a time, so
// the content is never created twice.
class RemoteContentHandler : public ContentTargetHandler {
public:
    std::string assetLink;
    std::string assetName;
    int version = 0;
    bool contentInstantiated = false;
    runtime::Ref<runtime::SceneObject> parent;
    runtime::Ref<runtime::SceneObject> loading;

    RemoteContentHandler() = default;
    RemoteContentHandler(const RemoteContentHandler& other) = default;
    // The bundle task writes `downloading_` as it ends: it must end while this part still exists.
    ~RemoteContentHandler() override { stopAllTasks(); }

    void OnTrackableStateChanged(runtime::TargetStatus previous, runtime::TargetStatus current) override;

    // A new bundle task for this handler; the status report starts it.
    runtime::Task GetContentBundle();

    // A bundle task is under way. Members may run tasks of their own beside it.
    bool downloading() const { return downloading_.raised; }

    template <class V>
    void describe(V& v) {
        ContentTargetHandler::describe(v);
        v.field("assetLink", assetLink);
        v.field("assetName", assetName);
        v.field("version", version);
        v.field("contentInstantiated", contentInstantiated);
        v.field("parent", parent);
        v.field("loading", loading);
    }

protected:
    // Between the download's start and the common found or lost handling, on every report.
    virtual void reportSteps(runtime::TargetStatus /*previous*/, runtime::TargetStatus /*current*/) {}
    virtual void afterCreation() {}
    std::string bundleAddress() const;

private:
    // Follows the bundle task, which a copy of the handler does not get.
    struct TaskFlag {
        bool raised = false;
        TaskFlag() = default;
        TaskFlag(const TaskFlag&) {}
        TaskFlag& operator=(const TaskFlag&) { return *this; }
    } downloading_;
};

}  // namespace tarvena
