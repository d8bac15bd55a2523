#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tarvena::testing {

// How the fake opener (FakeOpener.cpp) was started: its parent's process id, the descriptors
// past standard error it was given, and its arguments.
struct OpenerStart {
    std::string parent;
    std::string inherited;
    std::vector<std::string> argv;
};

// Every start the fake opener recorded in `folder` that has finished writing its record.
inline std::vector<OpenerStart> openerStarts(const std::filesystem::path& folder) {
    std::vector<OpenerStart> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".argv") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::vector<std::string> parts;
        for (std::size_t at = 0, end; (end = bytes.find('\0', at)) != std::string::npos; at = end + 1)
            parts.push_back(bytes.substr(at, end - at));
        if (parts.size() < 2) continue;
        found.push_back({parts[0], parts[1], {parts.begin() + 2, parts.end()}});
    }
    return found;
}

}  // namespace tarvena::testing
