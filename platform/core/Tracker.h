#pragma once
#include <filesystem>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/TargetStatus.h"
#include "platform/files/Result.h"

namespace runtime {

class ImageTarget;
class Trace;
class Log;
class Transform;
struct Picture;

// The camera device behind the tracker: torch and focus. Whether the device has a torch
// is a setting of the run; a refused torch change is simply not made.
class CameraDevice {
public:
    explicit CameraDevice(Trace& trace) : trace_(trace) {}
    bool hasTorch = true;
    bool setTorch(bool on);
    bool torch() const { return torch_; }
    bool setFocusMode(std::string mode);
    const std::string& focusMode() const { return focus_; }
    // What the camera sees at the moment, when the run gives it a picture (null: nothing).
    const std::shared_ptr<const Picture>& picture() const { return picture_; }
    void setPicture(std::shared_ptr<const Picture> p) { picture_ = std::move(p); }

private:
    Trace& trace_;
    std::shared_ptr<const Picture> picture_;
    bool torch_ = false;
    std::string focus_ = "fixed";
};

// The image-target tracker. What it sees comes from outside (the scenario): a status per
// target name, which every image target of that name in the scene then reports.
class Tracker {
public:
    Tracker(Trace& trace, Log& log) : camera_(trace), log_(log) {}

    CameraDevice& camera() { return camera_; }

    // Reads the dataset's target list from the extracted copy if there is one, else the packaged one.
    bool loadDataset(const std::filesystem::path& persistentFolder,
                     const std::filesystem::path& packagedFolder, const std::string& datasetName);
    const std::vector<std::string>& datasetTargets() const { return targets_; }
    // The target names a dataset file lists, or why it cannot be read.
    static Result<std::vector<std::string>> readDataset(const std::filesystem::path& file);
    bool knows(const std::string& target) const;

    void report(const std::string& target, TargetStatus status, StatusInfo info);
    // Places every image target of that name where the tracker sees it: `position` and `rotation`
    // relative to `viewpoint` (the camera's transform; the world's origin when null).
    void place(const std::string& target, const glm::vec3& position, const glm::quat& rotation,
               const Transform* viewpoint);
    TargetStatus statusOf(const std::string& target) const;
    StatusInfo infoOf(const std::string& target) const;

    void addTarget(ImageTarget& target);
    void onStarted(std::function<void()> callback) { started_.push_back(std::move(callback)); }
    void onPaused(std::function<void(bool)> callback) { paused_.push_back(std::move(callback)); }
    // The tracker starts once per scene, after the scene's first Start calls.
    void start();
    void pause(bool paused);
    bool isStarted() const { return isStarted_; }
    // A new scene: targets and callbacks of the old one are gone.
    void resetScene();

private:
    CameraDevice camera_;
    Log& log_;
    std::vector<std::string> targets_;
    std::map<std::string, std::pair<TargetStatus, StatusInfo>> seen_;
    std::vector<Ref<ImageTarget>> live_;
    std::vector<std::function<void()>> started_;
    std::vector<std::function<void(bool)>> paused_;
    bool isStarted_ = false;
};

}  // namespace runtime
