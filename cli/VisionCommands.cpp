/*
 * Builds the stamp tracker's dataset file, and runs the tracker over still pictures to say which
 * stamps each one shows. For tracking, the dataset is read once into a single tracker, which takes
 * the pictures in the order given and is reset before each. Results go to `out` as text or JSON,
 * an unreadable picture included, while reports of failures also go to `err`.
 */
#include "cli/VisionCommands.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "cli/Failure.h"
#include "platform/core/Trace.h"
#include "platform/files/AtomicFile.h"
#include "platform/vision/CameraFeed.h"
#include "platform/vision/StampDatasetBuilder.h"
#include "platform/vision/StampTracker.h"

namespace tarvena {

int buildTrackerDataset(const std::filesystem::path& description, const std::filesystem::path& designs,
                        const std::filesystem::path& out, std::ostream& err) {
    // Building and encoding both come before the write, so a bad description or design leaves any
    // earlier file at `out` as it was.
    auto built = runtime::StampDatasetBuilder::build(description, designs);
    if (!built) return reportFailure(err, built.error());
    const auto bytes = runtime::StampDatasetFile::encode(*built);
    if (auto written = runtime::AtomicFile::write(out, runtime::AtomicFile::Bytes(bytes)); !written) {
        return reportFailure(err, written.error());
    }
    return 0;
}

namespace {

// The length of the position vector, in the pose's own units: (2, 3, 6) gives 7.
double distanceOf(const runtime::StampPose& pose) {
    return std::sqrt(pose.position.x * pose.position.x + pose.position.y * pose.position.y +
                     pose.position.z * pose.position.z);
}

// A pixel position as far as it is known, so the line does not carry float noise.
double hundredths(float v) {
    // Widened before rounding, so 12.3456 prints as 12.35 in the JSON; a float rounded first and
    // widened later would print as 12.3500003 and more digits.
    return std::round(static_cast<double>(v) * 100) / 100;
}

// Outside text (a file name, a name from the dataset) may hold anything: the JSON escapes every
// byte that is not printable ASCII, and a byte that is not UTF-8 becomes U+FFFD.
std::string jsonLine(const nlohmann::json& object) {
    return object.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) + "\n";
}

// `message` names the file ("cannot read FILE: REASON"); the line names it already.
void writeFailure(const std::filesystem::path& file, std::string_view message, TrackOutput format,
                  std::ostream& out) {
    // The prefix is cut only on an exact match: for a.png, "cannot read a.png: no such file"
    // leaves "no such file". A message worded otherwise is kept whole.
    const std::string named = "cannot read " + file.string() + ": ";
    const std::string reason(message.starts_with(named) ? message.substr(named.size()) : message);
    if (format == TrackOutput::Json)
        out << jsonLine({{"file", file.string()}, {"error", reason}});
    else
        out << runtime::Trace::word(file.string()) << ": unreadable " << runtime::Trace::quote(reason)
            << "\n";
}

void writeReadings(const std::filesystem::path& file, const std::vector<runtime::StampReading>& readings,
                   TrackOutput format, std::ostream& out) {
    const std::string name = runtime::Trace::word(file.string());
    // Holds the stamps' objects for JSON but only their names for text, where it serves just to
    // tell at the end whether a line was written.
    nlohmann::json stamps = nlohmann::json::array();
    for (const auto& r : readings) {
        // A reading can be for a stamp that is not in the picture; those count as not seen in both
        // formats.
        if (!r.inView) continue;
        if (format == TrackOutput::Json) {
            nlohmann::json corners = nlohmann::json::array();
            // Two numbers in braces make a JSON array, so a corner is [x, y].
            for (const auto& c : r.corners) corners.push_back({hundredths(c.x), hundredths(c.y)});
            nlohmann::json stamp{{"name", r.target},
                                 {"corners", corners},
                                 {"inliers", r.inliers},
                                 {"status", runtime::statusName(r.status)}};
            // A stamp can be seen without a pose, and then has no distance key at all. 42.37 is
            // given as 42.4, the one decimal the text form has too.
            if (r.pose) stamp["distance"] = std::round(distanceOf(*r.pose) * 10) / 10;
            stamps.push_back(std::move(stamp));
            continue;
        }
        stamps.push_back(r.target);
        out << fmt::format(
            "{}: {} inliers={} corners=({:.1f},{:.1f}) ({:.1f},{:.1f}) ({:.1f},{:.1f}) ({:.1f},{:.1f})", name,
            runtime::Trace::word(r.target), r.inliers, r.corners[0].x, r.corners[0].y, r.corners[1].x,
            r.corners[1].y, r.corners[2].x, r.corners[2].y, r.corners[3].x, r.corners[3].y);
        if (r.pose) out << fmt::format(" distance={:.1f}", distanceOf(*r.pose));
        out << "\n";
    }
    // JSON gives one line per picture even with no stamp, its list then empty; text has already
    // written its lines and adds one only when there were none.
    if (format == TrackOutput::Json)
        out << jsonLine({{"file", file.string()}, {"stamps", std::move(stamps)}});
    else if (stamps.empty())
        out << name << ": no stamp\n";
}

}  // namespace

int trackPictures(const std::vector<std::filesystem::path>& pictures, const std::filesystem::path& dataset,
                  double fovDegrees, TrackOutput format, std::ostream& out, std::ostream& err) {
    // Without a dataset nothing can be tracked, so this failure ends the command before any
    // picture has its output.
    auto decoded = runtime::StampDatasetFile::read(dataset);
    if (!decoded) return reportFailure(err, decoded.error());
    runtime::StampTrackerSettings settings = runtime::stillPictureSettings();
    settings.horizontalFovDegrees = fovDegrees;
    runtime::StampTracker tracker(std::move(*decoded), settings);
    int status = 0;
    for (const auto& file : pictures) {
        auto picture = runtime::CameraFeed::readPicture(file, [&err](const std::string& note) {
            err << "tarvena: " << runtime::Trace::printable(note) << "\n";
        });
        if (!picture) {
            // Kept until the end: a later picture that reads well does not clear it, so one
            // unreadable file is enough to fail the command while the rest are still tracked.
            status = reportFailure(err, picture.error());
            writeFailure(file, picture.error().message, format, out);
            continue;
        }
        // Each picture on its own: nothing carries over from the one before.
        tracker.reset();
        writeReadings(file, tracker.process(*picture), format, out);
    }
    return status;
}

}  // namespace tarvena
