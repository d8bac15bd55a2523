#pragma once
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Picture.h"
#include "platform/image/PngEncoder.h"
#include "tests/support/TemporaryFolder.h"

// What tesseract reads in a PNG file, in Spanish. Tests of the UI's text check a picture by reading
// it the way a person would.
inline std::string readWithOcr(const std::filesystem::path& png) {
    // The page layout tesseract finds by itself: a screen's labels stand in blocks and columns.
    // One thread: tesseract's own threads crawl when the suite runs tests side by side.
    const std::string command =
        "OMP_THREAD_LIMIT=1 tesseract '" + png.string() + "' stdout -l spa --psm 3 2>/dev/null";
    std::string text;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
        ::pclose(p);
    }
    return text;
}

inline std::string readWithOcr(const runtime::Picture& picture) {
    TemporaryFolder folder;
    const auto file = folder.path() / "frame.png";
    const auto png = runtime::PngEncoder::encode(picture, runtime::PngEffort::Fastest);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return readWithOcr(file);
}
