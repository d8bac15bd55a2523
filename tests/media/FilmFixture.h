#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

// A short film made from the stamp designs with the ffmpeg command: half a second of the moon
// stamp, then half a second of the cathedral, at 10 frames a second.
inline std::filesystem::path stampFilm(const std::filesystem::path& folder,
                                       const std::string& name = "stamps.mp4") {
    const std::filesystem::path stamps = std::filesystem::path(TARVENA_SOURCE_DIR) / "assets/stamps";
    const std::filesystem::path out = folder / name;
    const std::string command = "ffmpeg -v error -y -loop 1 -framerate 10 -t 0.5 -i '" +
                                (stamps / "Luna.png").string() + "' -loop 1 -framerate 10 -t 0.5 -i '" +
                                (stamps / "Catedral.png").string() +
                                "' -filter_complex '[0][1]concat=n=2:v=1,format=yuv420p' -c:v libx264 "
                                "-preset veryfast -movflags +faststart '" +
                                out.string() + "'";
    if (std::system(command.c_str()) != 0) return {};
    return out;
}
