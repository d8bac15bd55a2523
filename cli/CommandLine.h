#pragma once
#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <utility>

namespace tarvena {

// Parses the command line. Help and --version print and give 0; a usage error prints one line,
// "tarvena: " and what is wrong in plain words, then where to find the usage, and gives 2.
// Nothing (so the program goes on) when the line is good.
std::optional<int> parseCommandLine(CLI::App& app, int argc, char** argv);

// Checks of option values whose messages say plainly what was expected.
CLI::Validator numberFrom(double lowest, double highest);
CLI::Validator wholeNumberFrom(long long lowest, unsigned long long highest);
CLI::Validator webAddress();
// A picture size "WIDTHxHEIGHT" in pixels, each side from 16 to 8192.
CLI::Validator pictureSize();
std::optional<std::pair<int, int>> parsePictureSize(const std::string& text);

}  // namespace tarvena
