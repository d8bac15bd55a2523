#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/files/Result.h"

namespace tarvena {

// The run as one self-contained HTML page with an inline SVG timeline: a time axis, scenes as
// bands, one lane per subject grouped by kind, spans for what plays, what is shown and what
// downloads, points for everything else; every mark shows its trace lines on hover; zoom.
std::string renderTimeline(const std::vector<runtime::TraceEvent>& events, std::string_view title);
// Whether the page can be written there, asked before a run so that a bad path fails at once:
// "cannot write FILE: REASON".
runtime::Result<void> checkTimelineWritable(const std::filesystem::path& file);
runtime::Result<void> writeTimeline(const std::filesystem::path& file,
                                    const std::vector<runtime::TraceEvent>& events,
                                    std::string_view title = "Tarvena run");

}  // namespace tarvena
