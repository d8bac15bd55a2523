/*
 * Holds the camera's torch and focus settings and relays image-target sightings to the scene's
 * targets. The last status reported for a name is stored, so a target added after the report still
 * receives it. Changing scene drops targets and callbacks but keeps the dataset names and stored
 * statuses.
 */
#include "platform/core/Tracker.h"

#include <algorithm>
#include <pugixml.hpp>

#include "platform/core/ImageTarget.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"

namespace runtime {

bool CameraDevice::setTorch(bool on) {
    if (!hasTorch) return false;
    if (on != torch_) {
        torch_ = on;
        trace_.emit("torch", "ARCamera", {bare("torch", std::string(on ? "on" : "off"))});
    }
    return true;
}

bool CameraDevice::setFocusMode(std::string mode) {
    focus_ = std::move(mode);
    trace_.emit("focus", "ARCamera", {bare("mode", focus_)});
    return true;
}

bool Tracker::loadDataset(const std::filesystem::path& persistentFolder,
                          const std::filesystem::path& packagedFolder, const std::string& datasetName) {
    auto file = persistentFolder / (datasetName + ".xml");
    std::error_code ec;
    // With the error code, a failed lookup counts as a missing file instead of throwing, and the
    // packaged copy is tried.
    if (!std::filesystem::exists(file, ec)) file = packagedFolder / (datasetName + ".xml");
    auto targets = readDataset(file);
    if (!targets) {
        log_.error("Tracker: " + targets.error().message);
        // The names from an earlier load stay in place when this one fails.
        return false;
    }
    targets_ = std::move(*targets);
    return true;
}

Result<std::vector<std::string>> Tracker::readDataset(const std::filesystem::path& file) {
    pugi::xml_document doc;
    auto result = doc.load_file(file.c_str());
    if (!result) return Error{"cannot read dataset " + file.string() + ": " + result.description()};
    std::vector<std::string> targets;
    for (auto node : doc.select_nodes("//ImageTarget"))
        targets.emplace_back(node.node().attribute("name").value());
    return targets;
}

bool Tracker::knows(const std::string& target) const {
    // While no names are loaded, every target counts as known.
    return targets_.empty() || std::find(targets_.begin(), targets_.end(), target) != targets_.end();
}

void Tracker::report(const std::string& target, TargetStatus status, StatusInfo info) {
    // Stored before the updates, so code they run already reads the new status.
    seen_[target] = {status, info};
    std::erase_if(live_, [](const Ref<ImageTarget>& t) { return !t; });
    // Updates run over a copy, so one that adds a target or resets the scene does not disturb the
    // loop.
    auto targets = live_;
    for (auto& t : targets)
        if (t && t->targetName == target) t->update(status, info);
}

void Tracker::place(const std::string& target, const glm::vec3& position, const glm::quat& rotation,
                    const Transform* viewpoint) {
    const glm::vec3 world = viewpoint ? viewpoint->transformPoint(position) : position;
    // The target's own rotation applies first, then the viewpoint's.
    const glm::quat turn = viewpoint ? viewpoint->rotation() * rotation : rotation;
    for (auto& t : live_) {
        if (!t || t->targetName != target) continue;
        t->object().transform().setPosition(world);
        t->object().transform().setRotation(turn);
    }
}

TargetStatus Tracker::statusOf(const std::string& target) const {
    auto it = seen_.find(target);
    return it == seen_.end() ? TargetStatus::NoPose : it->second.first;
}

StatusInfo Tracker::infoOf(const std::string& target) const {
    auto it = seen_.find(target);
    return it == seen_.end() ? StatusInfo::Normal : it->second.second;
}

void Tracker::addTarget(ImageTarget& target) {
    // An unknown name is only logged; the target is still added and updated.
    if (!knows(target.targetName))
        log_.error("Tracker: the dataset has no image target named " + target.targetName);
    live_.emplace_back(&target);
    target.update(statusOf(target.targetName), infoOf(target.targetName));
}

void Tracker::start() {
    if (isStarted_) return;
    // Set before the callbacks run, so a nested start returns at once. Callbacks registered
    // meanwhile are not in the copy and do not run.
    isStarted_ = true;
    auto callbacks = started_;
    for (auto& c : callbacks) c();
}

void Tracker::pause(bool paused) {
    auto callbacks = paused_;
    for (auto& c : callbacks) c(paused);
}

void Tracker::resetScene() {
    live_.clear();
    started_.clear();
    paused_.clear();
    isStarted_ = false;
}

}  // namespace runtime
