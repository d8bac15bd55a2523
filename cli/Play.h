#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "cli/InstallPaths.h"

namespace tarvena {

struct PlayOptions {
    std::optional<std::filesystem::path> scenario;  // the bundled tour when empty
    std::filesystem::path data;
    std::optional<int> fps;
    std::optional<std::uint64_t> seed;
    std::optional<double> until;
    bool realtime = false;
    // On the wall clock at this many times its pace (a window or --realtime run is at 1).
    std::optional<double> speed;
    bool offline = false;
    std::optional<std::string> server;
    bool openLinks = false;
    std::string linkOpener = "xdg-open";  // started without a shell, the address its one argument
    bool json = false;
    std::optional<std::filesystem::path> timeline;
    // Camera pictures for the tracker to see (a folder of numbered pictures or a video file).
    std::optional<std::filesystem::path> camera;
    double cameraFov = 60;  // the camera's horizontal field of view, degrees
    // Numbered PNG frames of the screen to this folder, one of every `frameEvery`, at `size`.
    std::optional<std::filesystem::path> frames;
    int frameEvery = 1;
    std::pair<int, int> size{720, 1280};  // portrait; a landscape scene swaps it
    // The run as a film (H.264 and AAC in MP4) at its frame rate, with the sound of its clips.
    std::optional<std::filesystem::path> record;
    // The run live in a desktop window, on the wall clock, until its end or until the window closes.
    bool window = false;
};

// Plays the app from a scenario and prints its trace; returns the process exit status.
int play(const PlayOptions& options);

}  // namespace tarvena
