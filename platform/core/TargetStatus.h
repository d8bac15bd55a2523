#pragma once
#include <optional>
#include <string_view>

namespace runtime {

enum class TargetStatus { NoPose = 0, Limited = 1, Detected = 2, Tracked = 3, ExtendedTracked = 4 };
enum class StatusInfo { Normal, Unknown, Initializing, ExcessiveMotion, InsufficientFeatures, Relocalizing };

// The tracker's names: "NO_POSE", "TRACKED", "NORMAL", "EXCESSIVE_MOTION", ...
std::string_view statusName(TargetStatus s);
std::string_view statusInfoName(StatusInfo s);
std::optional<TargetStatus> parseStatus(std::string_view name);
std::optional<StatusInfo> parseStatusInfo(std::string_view name);

// Receives a target's status changes as (previous, new).
class TargetStatusHandler {
public:
    virtual ~TargetStatusHandler() = default;
    virtual void OnTrackableStateChanged(TargetStatus previous, TargetStatus current) = 0;
};

}  // namespace runtime
