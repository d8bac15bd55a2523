/*
 * Translates two status enums to and from text by scanning one table per enum, so both directions
 * share the same pairs.
 */
#include "platform/core/TargetStatus.h"

#include <array>
#include <utility>

namespace runtime {

namespace {
// A new enumerator needs a row here and a larger array size; without a row its name falls back to
// the text below.
constexpr std::array<std::pair<TargetStatus, std::string_view>, 5> kStatus{{
    {TargetStatus::NoPose, "NO_POSE"},
    {TargetStatus::Limited, "LIMITED"},
    {TargetStatus::Detected, "DETECTED"},
    {TargetStatus::Tracked, "TRACKED"},
    {TargetStatus::ExtendedTracked, "EXTENDED_TRACKED"},
}};
constexpr std::array<std::pair<StatusInfo, std::string_view>, 6> kInfo{{
    {StatusInfo::Normal, "NORMAL"},
    {StatusInfo::Unknown, "UNKNOWN"},
    {StatusInfo::Initializing, "INITIALIZING"},
    {StatusInfo::ExcessiveMotion, "EXCESSIVE_MOTION"},
    {StatusInfo::InsufficientFeatures, "INSUFFICIENT_FEATURES"},
    {StatusInfo::Relocalizing, "RELOCALIZING"},
}};
}  // namespace

std::string_view statusName(TargetStatus s) {
    for (auto& [v, n] : kStatus)
        if (v == s) return n;
    // No row holds this text, so parseStatus turns it into nullopt.
    return "UNKNOWN_STATUS";
}
std::string_view statusInfoName(StatusInfo s) {
    for (auto& [v, n] : kInfo)
        if (v == s) return n;
    // Also the text of StatusInfo::Unknown, so it parses back as that value.
    return "UNKNOWN";
}
std::optional<TargetStatus> parseStatus(std::string_view name) {
    for (auto& [v, n] : kStatus)
        if (n == name) return v;
    return std::nullopt;
}
std::optional<StatusInfo> parseStatusInfo(std::string_view name) {
    for (auto& [v, n] : kInfo)
        if (n == name) return v;
    return std::nullopt;
}

}  // namespace runtime
