/*
 * Feeds pictures from a device, a film or a still to the stamp tracker and passes on what it
 * recognises to the world. open() reduces the kinds of source to one function, frames_, so step()
 * need not know which it has. Once attached, step() runs from the world's input hook: it applies
 * the finished job's readings, takes the next picture, shows it to the world's camera and starts a
 * job on it. A picture taken in step 10 is thus reported in step 11 at the earliest.
 */
#include "cli/CameraInput.h"

#include "cli/LiveCamera.h"
#include "cli/SceneScale.h"
#include "cli/VideoFileOpener.h"
#include "platform/core/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace tarvena {

namespace {

runtime::StampTrackerSettings withFov(double fov) {
    runtime::StampTrackerSettings s;
    s.horizontalFovDegrees = fov;
    return s;
}

// What a live camera shows, frame after frame: the newest picture, the same again when none newer
// has come, and once why it stopped.
std::function<runtime::Result<std::optional<runtime::Picture>>()> framesOf(std::unique_ptr<LiveCamera> live) {
    // std::function needs a copyable callable, so the camera moves from its unique_ptr into a
    // shared_ptr.
    return [camera = std::shared_ptr<LiveCamera>(
                std::move(live))]() -> runtime::Result<std::optional<runtime::Picture>> {
        auto view = camera->take();
        if (view.stopped) return runtime::Error{*view.stopped};
        if (!view.picture) return std::optional<runtime::Picture>();
        return std::optional<runtime::Picture>(*view.picture);
    };
}

}  // namespace

std::filesystem::path trackerDatasetFile(const std::filesystem::path& persistent,
                                         const std::filesystem::path& packaged) {
    // With the error code, a folder that cannot be looked into counts as having no extracted copy
    // instead of throwing.
    std::error_code ec;
    auto extracted = persistent / "ImageTargets" / "La_Cama_Sol.dat";
    return std::filesystem::exists(extracted, ec) ? extracted : packaged / "ImageTargets" / "La_Cama_Sol.dat";
}

runtime::Result<std::unique_ptr<CameraInput>> CameraInput::open(const std::filesystem::path& recording,
                                                                const std::filesystem::path& dataset,
                                                                double fovDegrees, bool wallClock) {
    auto decoded = runtime::StampDatasetFile::read(dataset);
    if (!decoded) return decoded.error();
    Frames frames;
    // Shared because the feed's callback can add notes before the CameraInput that will log them
    // exists.
    auto notes = std::make_shared<std::vector<std::string>>();
    // True only at the very start: "/dev/video0" is a device, "films/dev/a" a recording.
    if (recording.string().rfind("/dev/", 0) == 0) {
        auto live = LiveCamera::openDevice(recording.string());
        if (!live) return live.error();
        frames = framesOf(std::move(*live));
    } else {
        auto feed = runtime::CameraFeed::open(recording, videoFileOpener(),
                                              [notes](const std::string& note) { notes->push_back(note); });
        if (!feed) return feed.error();
        // On the wall clock a film stands in for a device: from here on it is read as one is.
        if (auto video = wallClock ? feed->takeVideo() : nullptr)
            frames = framesOf(std::make_unique<LiveCamera>(std::move(video), recording.string()));
        else
            frames = [feed = std::make_shared<runtime::CameraFeed>(std::move(*feed))] {
                return feed->next();
            };
    }
    return std::unique_ptr<CameraInput>(
        new CameraInput(std::move(frames), std::move(notes), std::move(*decoded), fovDegrees));
}

CameraInput::CameraInput(Frames frames, Notes notes, runtime::StampDataset dataset, double fovDegrees)
    : frames_(std::move(frames)),
      notes_(std::move(notes)),
      tracker_(std::make_shared<runtime::StampTracker>(std::move(dataset), withFov(fovDegrees))) {}

void CameraInput::attach(runtime::World& world) {
    auto scripted = world.inputHook();
    // The hook keeps a bare `this`, so this object must outlive the world's use of it. Only the
    // hook set before attach() is chained; it runs after step() and so sees the new readings.
    world.setInputHook([this, scripted](runtime::World& w) {
        step(w);
        if (scripted) scripted(w);
    });
}

void CameraInput::step(runtime::World& world) {
    if (pending_ && pending_->isDone()) {
        apply(world, pending_->result());
        pending_.reset();
    }
    // Past the end of the recording, in place of a frame that cannot be read, and once a live
    // camera has stopped, the camera sees nothing at all.
    auto next = frames_();
    if (!next) world.log().error("Camera: skipped a frame: " + next.error().message);
    for (const auto& note : *notes_) world.log().info("Camera: " + note);
    notes_->clear();
    // An error and a missing picture both become an empty one. The tracker still processes it,
    // while the world's camera gets null.
    auto frame =
        std::make_shared<const runtime::Picture>(next && *next ? std::move(**next) : runtime::Picture{});
    world.tracker().camera().setPicture(frame->wellFormed() ? frame : nullptr);
    // The job holds its own shares of the tracker and the frame, so both last until it ends.
    pending_ = world.jobs().run<std::vector<runtime::StampReading>>(
        [tracker = tracker_, frame] { return tracker->process(*frame); });
}

void CameraInput::apply(runtime::World& world, const std::vector<runtime::StampReading>& readings) {
    const runtime::Camera* camera = world.activeCamera();
    const runtime::Transform* viewpoint = camera ? &camera->object().transform() : nullptr;
    for (const auto& r : readings) {
        // A status is reported only on a change, but a pose is placed whenever there is one, so
        // content follows a stamp whose status stays the same.
        if (r.changed) world.tracker().report(r.target, r.status, r.info);
        if (r.pose)
            world.tracker().place(r.target, r.pose->position / kPrintedUnitsPerSceneUnit, r.pose->rotation,
                                  viewpoint);
    }
}

}  // namespace tarvena
