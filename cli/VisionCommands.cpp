#include "cli/VisionCommands.h"

#include <fmt/format.h>

#include "cli/Failure.h"
#include "platform/core/Trace.h"
#include "platform/files/AtomicFile.h"
#include "platform/vision/CameraFeed.h"
#include "platform/vision/StampDatasetBuilder.h"
#include "platform/vision/StampTracker.h"

namespace tarvena {

int buildTrackerDataset(const std::filesystem::path& description, const std::filesystem::path& designs,
                        const std::filesystem::path& out, std::ostream& err) {
    auto built = runtime::StampDatasetBuilder::build(description, designs);
    if (!built) return reportFailure(err, built.error());
    const auto bytes = runtime::StampDatasetFile::encode(*built);
    if (auto written = runtime::AtomicFile::write(out, runtime::AtomicFile::Bytes(bytes)); !written) {
        return reportFailure(err, written.error());
    }
    return 0;
}

int trackPictures(const std::vector<std::filesystem::path>& pictures, const std::filesystem::path& dataset,
                  double fovDegrees, std::ostream& out, std::ostream& err) {
    auto decoded = runtime::StampDatasetFile::read(dataset);
    if (!decoded) return reportFailure(err, decoded.error());
    runtime::StampTrackerSettings settings;
    settings.horizontalFovDegrees = fovDegrees;
    runtime::StampTracker tracker(std::move(*decoded), settings);
    int status = 0;
    for (const auto& file : pictures) {
        auto picture = runtime::CameraFeed::readPicture(file);
        if (!picture) {
            status = reportFailure(err, picture.error());
            continue;
        }
        // Each picture on its own: nothing carries over from the one before.
        tracker.reset();
        int seen = 0;
        for (const auto& r : tracker.process(*picture)) {
            if (!r.inView) continue;
            ++seen;
            out << fmt::format(
                "{}: {} inliers={} corners=({:.1f},{:.1f}) ({:.1f},{:.1f}) ({:.1f},{:.1f}) ({:.1f},{:.1f})",
                runtime::Trace::word(file.string()), r.target, r.inliers, r.corners[0].x, r.corners[0].y,
                r.corners[1].x, r.corners[1].y, r.corners[2].x, r.corners[2].y, r.corners[3].x,
                r.corners[3].y);
            if (r.pose)
                out << fmt::format(" distance={:.1f}", std::sqrt(r.pose->position.x * r.pose->position.x +
                                                                 r.pose->position.y * r.pose->position.y +
                                                                 r.pose->position.z * r.pose->position.z));
            out << "\n";
        }
        if (seen == 0) out << runtime::Trace::word(file.string()) << ": no stamp\n";
    }
    return status;
}

}  // namespace tarvena
