#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdlib>
#include <iostream>

#include "cli/Play.h"
#include "cli/ServeCommands.h"
#include "platform/bundle/BundlePacker.h"

namespace {

std::filesystem::path defaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "tarvena";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "tarvena";
    return std::filesystem::current_path() / "tarvena-data";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Tarvena: plays the AR stamps app headless from a scenario and prints what a user would see and hear"};
    app.require_subcommand(1);

    tarvena::PlayOptions play;
    std::string scenario, data, server, timeline;
    auto* playCmd = app.add_subcommand("play", "Play a scenario (the bundled tour by default)");
    playCmd->add_option("scenario", scenario, "Scenario file (.scn)");
    playCmd->add_option("--data", data, "Data folder (settings, caches, downloads)");
    playCmd->add_option("--fps", play.fps, "Frames per second of the simulated clock")->check(CLI::Range(1, 1000));
    playCmd->add_option("--seed", play.seed, "Random seed");
    playCmd->add_option("--until", play.until, "Stop at this time (seconds)")->check(CLI::NonNegativeNumber);
    playCmd->add_flag("--realtime", play.realtime, "Run on the wall clock");
    playCmd->add_flag("--offline", play.offline, "The build that carries all content in the app");
    playCmd->add_option("--server", server, "Catalogue and content server URL, ending in /");
    playCmd->add_flag("--open-links", play.openLinks, "Really open links in the browser");
    playCmd->add_option("--link-opener", play.linkOpener,
                        "Program that opens a link with --open-links, given the address as its one argument")
        ->capture_default_str();
    playCmd->add_flag("--json", play.json, "Print the trace as JSON lines");
    playCmd->add_option("--timeline", timeline, "Also write the trace as an HTML page");

    tarvena::ServeCommands serveCommands(app);

    std::string bundleSource, bundleOut;
    auto* bundleCmd = app.add_subcommand("bundle", "Pack a content bundle from its source description");
    bundleCmd->add_option("source", bundleSource, "Source description (.json)")->required();
    bundleCmd->add_option("out", bundleOut, "Bundle file to write")->required();

    CLI11_PARSE(app, argc, argv);
    // A file-size limit fails the write that reaches it (EFBIG, reported like any failed write)
    // instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);

    if (*bundleCmd) {
        std::string error;
        if (!runtime::packBundleFile(bundleSource, bundleOut, &error)) {
            std::cerr << "tarvena: " << error << "\n";
            return 1;
        }
        return 0;
    }

    if (*playCmd) {
        if (!scenario.empty()) play.scenario = scenario;
        play.data = data.empty() ? defaultDataFolder() : std::filesystem::path(data);
        if (!server.empty()) play.server = server;
        if (!timeline.empty()) play.timeline = timeline;
        return tarvena::play(play);
    }
    if (serveCommands.chosen()) {
        return serveCommands.run(defaultDataFolder() / "server" / "catalogue.sqlite", tarvena::InstallPaths::detect().content);
    }
    return 0;
}
