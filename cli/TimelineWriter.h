#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/files/Result.h"

namespace tarvena {

// The run (`until` seconds long) as one self-contained HTML page: its model as data, and the
// script that lays it out (cli/timeline/): a time axis and lane names that stay in view, scenes
// as bands, one lane per subject in collapsible groups by kind, the initial states in one start
// row, spans for what plays, is shown or downloads, points for everything else, each showing its
// trace lines on hover; a filter, a legend, zoom and fit (+, -, 0).
std::string renderTimeline(const std::vector<runtime::TraceEvent>& events, std::string_view title,
                           double until);
// Whether the page can be written there, asked before a run so that a bad path fails at once:
// "cannot write FILE: REASON".
runtime::Result<void> checkTimelineWritable(const std::filesystem::path& file);
runtime::Result<void> writeTimeline(const std::filesystem::path& file,
                                    const std::vector<runtime::TraceEvent>& events, std::string_view title,
                                    double until);

}  // namespace tarvena
