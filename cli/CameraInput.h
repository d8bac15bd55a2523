#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/JobQueue.h"
#include "platform/core/World.h"
#include "platform/vision/CameraFeed.h"
#include "platform/vision/StampTracker.h"

namespace tarvena {

// Camera pictures from a recording or a live camera (a video device such as /dev/video0), seen by
// the tracker. Each frame's picture is recognised off the main thread while the frame runs; what
// it saw reaches the app at the start of the next frame's inputs, so a recording gives the same
// statuses at the same frames on every machine. A run on the wall clock reads a film as it reads a
// device: at the film's own rate, the newest frame seen.
class CameraInput {
public:
    // The input, or why not, naming what cannot be read (the recording, the device or the dataset).
    static runtime::Result<std::unique_ptr<CameraInput>> open(const std::filesystem::path& recording,
                                                              const std::filesystem::path& dataset,
                                                              double fovDegrees, bool wallClock = false);

    // Runs before the world's other inputs (the scenario's commands).
    void attach(runtime::World& world);

private:
    // The next picture the camera shows; none when it shows nothing.
    using Frames = std::function<runtime::Result<std::optional<runtime::Picture>>()>;
    // What the decoder passed over in pictures it still read, for the log at the next step: a
    // still picture is read before the world is there.
    using Notes = std::shared_ptr<std::vector<std::string>>;
    CameraInput(Frames frames, Notes notes, runtime::StampDataset dataset, double fovDegrees);
    void step(runtime::World& world);
    void apply(runtime::World& world, const std::vector<runtime::StampReading>& readings);

    Frames frames_;
    Notes notes_;
    std::shared_ptr<runtime::StampTracker> tracker_;
    std::shared_ptr<runtime::Job<std::vector<runtime::StampReading>>> pending_;
};

// The tracker's dataset file of a data folder: the extracted copy when there is one, else the
// packaged one.
std::filesystem::path trackerDatasetFile(const std::filesystem::path& persistent,
                                         const std::filesystem::path& packaged);

}  // namespace tarvena
