#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "cli/Scenario.h"
#include "platform/files/Result.h"

namespace tarvena {

inline constexpr std::size_t kLongestScenarioLine = 64 * 1024;
inline constexpr std::size_t kLargestScenarioFile = 16 * 1024 * 1024;

// Parses scenario text; fileName only names the file in errors. A single bad line rejects the whole
// file, with one line saying what is wrong: "cannot read FILE: line N: expected ... but found ...".
runtime::Result<Scenario> parseScenario(std::string_view text, std::string_view fileName);

// A piece of a line as an error shows it: 'word' or "quoted text", short, control bytes escaped.
std::string shownInError(std::string_view text, bool quoted = false);

// A scenario file's text (a pipe too); an unreadable file gives "cannot read FILE: reason".
runtime::Result<std::string> readScenarioFile(const std::filesystem::path& file);
// Reads and parses a file.
runtime::Result<Scenario> loadScenario(const std::filesystem::path& file);

}  // namespace tarvena
