#pragma once
#include <filesystem>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/files/Result.h"

namespace tarvena {

// A self-contained HTML page of the run's trace: one row per event, by time.
runtime::Result<void> writeTimeline(const std::filesystem::path& file, const std::vector<runtime::TraceEvent>& events);

}  // namespace tarvena
