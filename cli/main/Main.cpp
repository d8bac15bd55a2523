/*
 * Declares the program's command line, parses it and hands the chosen subcommand its options. Each
 * option is bound to a local of run() or a field of `play` that holds its default until
 * parseCommandLine fills it, so the code falls into two halves: declarations before the parse,
 * decisions on what was given after it. Paths not given come from the environment or from the
 * detected install layout. The status of the command goes back through main, which has standard
 * output checked last.
 */
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <limits>

#include "cli/BundleCommand.h"
#include "cli/CommandLine.h"
#include "cli/ContactSheetCommand.h"
#include "cli/Failure.h"
#include "cli/NamesCommand.h"
#include "cli/Play.h"
#include "cli/PrintStampsCommand.h"
#include "cli/Scenario.h"
#include "cli/ServeCommands.h"
#include "cli/StandardOutput.h"
#include "cli/VisionCommands.h"
#include "platform/bundle/BundlePacker.h"

namespace {

// A variable that is set but empty counts as unset. XDG_DATA_HOME=/srv/data gives
// /srv/data/tarvena; without it HOME=/home/me gives /home/me/.local/share/tarvena; with neither,
// the folder depends on where the program is started. Only the path is worked out here, nothing is
// created.
std::filesystem::path defaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "tarvena";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "tarvena";
    return std::filesystem::current_path() / "tarvena-data";
}

int run(int argc, char** argv) {
    // Comes before the parse because help and version text are output too, and main has them
    // checked with the rest.
    tarvena::StandardOutput::install();
    CLI::App app{
        "Tarvena: plays the AR stamps app headless from a scenario and prints what a user would see and "
        "hear"};
    // Exactly one subcommand, so at most one of the tests after the parse can hold and their order
    // does not matter.
    app.require_subcommand(1);
    // Two string literals joined by the compiler, so TARVENA_VERSION has to be defined as a quoted
    // string.
    app.set_version_flag("--version", "tarvena " TARVENA_VERSION);
    app.footer(
        "Environment:\n"
        "  TARVENA_HOME     where the scenes, assets and scenarios are read from (default: share/tarvena\n"
        "                   beside the program, as installed or in the build tree)\n"
        "  TARVENA_CONTENT  the packed bundles the in-process server serves (default:\n"
        "                   share/tarvena/content beside the program)\n"
        "  TARVENA_MODELS   the app's models, read when a picture is drawn (default:\n"
        "                   share/tarvena/models beside the program)\n"
        "  XDG_DATA_HOME    the default data folder is $XDG_DATA_HOME/tarvena, else ~/.local/share/tarvena");

    // The options keep references to these variables, which therefore have to live until the parse
    // is done. The plain strings here are copied into `play` afterwards, and only when not empty,
    // so that an option left out leaves the field at its own default.
    tarvena::PlayOptions play;
    std::string scenario, data, server, timeline;
    auto* playCmd = app.add_subcommand("play", "Play a scenario (the bundled tour by default)");
    playCmd->add_option("scenario", scenario, "Scenario file (.scn)");
    // The help shows the folder worked out for this user and environment, not a general rule.
    playCmd->add_option("--data", data,
                        "Data folder: settings, the download cache, the dataset copy (default: " +
                            defaultDataFolder().string() + ")");
    playCmd
        ->add_option("--fps", play.fps,
                     "Frames per second of the simulated clock (default: the scenario's, else 60)")
        ->check(tarvena::wholeNumberFrom(1, 1000));
    // The upper bound is the largest 64-bit unsigned value, 18446744073709551615, so a seed may
    // use the full range.
    playCmd->add_option("--seed", play.seed, "Random seed (default: the scenario's, else 1)")
        ->check(tarvena::wholeNumberFrom(0, std::numeric_limits<std::uint64_t>::max()));
    playCmd
        ->add_option("--until", play.until,
                     "Stop at this time in seconds, at most a day (default: the scenario's, else 60)")
        ->check(tarvena::numberFrom(0, tarvena::kLongestRun));
    playCmd->add_flag("--realtime", play.realtime, "Run on the wall clock");
    playCmd
        ->add_option("--speed", play.speed,
                     "Run on the wall clock at N times its pace, sped up or slowed down (a window's is 1; "
                     "a window at another speed is silent)")
        ->check(tarvena::numberFrom(0.1, 100));
    playCmd->add_flag("--offline", play.offline, "The build that carries all content in the app");
    playCmd
        ->add_option("--server", server,
                     "Catalogue and content server URL, http or https (default: a server started in-process)")
        ->check(tarvena::webAddress());
    playCmd->add_flag("--open-links", play.openLinks, "Really open links in the browser");
    playCmd
        ->add_option("--link-opener", play.linkOpener,
                     "Program that opens a link with --open-links, given the address as its one argument")
        ->capture_default_str();
    playCmd->add_flag("--json", play.json, "Print the trace as JSON lines");
    playCmd->add_option("--timeline", timeline, "Also write the run as an HTML page with its timeline");
    playCmd->add_flag("--window", play.window,
                      "Show the run live in a window on the wall clock; without a "
                      "scenario the app starts at its start scene "
                      "and runs until the window is closed (Space pauses, F12 saves what "
                      "the window shows to the data folder)");
    std::string camera;
    playCmd->add_option(
        "--camera", camera,
        "Camera pictures for the tracker to see: a folder of numbered JPEG/PNG pictures, one picture held "
        "before it, a video file (on the wall clock read as a camera is, at its own pace), or a camera "
        "(/dev/videoN)");
    // capture_default_str copies the variable's value into the help at the moment it is called, so
    // the default has to be in place before the option is added.
    playCmd->add_option("--camera-fov", play.cameraFov, "The camera's horizontal field of view in degrees")
        ->check(tarvena::numberFrom(10, 170))
        ->capture_default_str();

    std::string frames, size;
    playCmd->add_option("--frames", frames,
                        "Write the screen's pictures to this folder as numbered PNG frames");
    // Starts at 1, so a step of zero is refused at the parse. With 3, one frame of every three is
    // written.
    playCmd->add_option("--frame-every", play.frameEvery, "With --frames, write one frame of every N")
        ->check(tarvena::wholeNumberFrom(1, 1000000))
        ->capture_default_str();
    std::string record;
    playCmd->add_option(
        "--record", record,
        "Write the run as a film (.mp4: H.264 with AAC sound) at its frame rate, with its sound");
    playCmd->add_option("--size", size, "The screen's size in pixels, held upright (default: 720x1280)")
        ->check(tarvena::pictureSize());

    // Detected before the parse because its paths serve as defaults for the options below.
    auto install = tarvena::InstallPaths::detect();
    // Takes the app itself and is asked after the parse whether one of its commands was chosen, so
    // it has to be built before the parse and outlive it.
    tarvena::ServeCommands serveCommands(app, defaultDataFolder() / "server" / "catalogue.sqlite",
                                         install.content);

    std::string bundleSource, bundleOut;
    auto* bundleCmd = app.add_subcommand("bundle", "Pack a content bundle from its source description");
    bundleCmd->add_option("source", bundleSource, "Source description (.json)")->required();
    bundleCmd->add_option("out", bundleOut, "Bundle file to write")->required();

    // `track` reads this file unless --dataset names another, `print-stamps` reads it always, and
    // `dataset build` takes only its file name.
    const auto packagedDataset = install.streamingAssets / "ImageTargets" / "La_Cama_Sol.dat";
    auto* datasetCmd = app.add_subcommand("dataset", "The tracker's dataset of printed stamps");
    // `tarvena dataset` alone is refused, so after the parse it is enough to test `build`.
    datasetCmd->require_subcommand(1);
    std::string description = (install.streamingAssets / "ImageTargets" / "La_Cama_Sol.xml").string();
    std::string designs = install.stamps.string();
    // In the current folder: never over the packaged file, in the installed or the source tree.
    std::string datasetOut = packagedDataset.filename().string();
    auto* datasetBuild =
        datasetCmd->add_subcommand("build", "Make the dataset file from the stamps' designs");
    datasetBuild->add_option("--description", description, "The dataset's description (.xml)")
        ->capture_default_str();
    datasetBuild->add_option("--designs", designs, "Folder of <target>.png designs")->capture_default_str();
    datasetBuild->add_option(
        "--out", datasetOut,
        "Dataset file to write (.dat; default: " + datasetOut + " in the current folder)");

    // A required list: at least one picture has to be given, and they are tracked in the order
    // typed.
    std::vector<std::string> trackFiles;
    std::string trackDataset = packagedDataset.string();
    double trackFov = 60;
    bool trackJson = false;
    auto* trackCmd = app.add_subcommand("track", "Say which stamps each picture shows");
    trackCmd->add_option("pictures", trackFiles, "JPEG or PNG pictures")->required();
    trackCmd->add_option("--dataset", trackDataset, "The tracker's dataset file")->capture_default_str();
    trackCmd->add_option("--fov", trackFov, "The camera's horizontal field of view in degrees")
        ->check(tarvena::numberFrom(10, 170))
        ->capture_default_str();
    trackCmd->add_flag("--json", trackJson,
                       "One JSON object a line per picture: its file, and the stamps seen in it or why it "
                       "could not be read");

    std::string namesScene;
    auto* namesCmd = app.add_subcommand(
        "names",
        "List the objects of the build's scenes a scenario can tap, click, type into, scroll or slide");
    // Not required; left empty it stands for every scene of the build list.
    namesCmd->add_option("scene", namesScene, "Only this scene of the build list");

    std::string sheetOut;
    auto* printCmd = app.add_subcommand(
        "print-stamps", "Write the printed stamps on one A4 page (PDF) at their size, with crop marks");
    printCmd->add_option("sheet", sheetOut, "PDF file to write")->required();

    std::string contactSheetOut;
    auto* contactSheetCmd = app.add_subcommand(
        "contact-sheet", "Draw every experience at its telling moment on one picture (PNG)");
    contactSheetCmd->add_option("out", contactSheetOut, "PNG file to write")->required();

    // A status here means the program is to end now, as after printing help or refusing an option.
    // Without one, the variables above hold their final values and the chosen command can run.
    if (auto status = tarvena::parseCommandLine(app, argc, argv)) return *status;
    // A file-size limit fails the write that reaches it (EFBIG, reported like any failed write)
    // instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);

    // A subcommand used as a condition is true when it was given on the command line.
    if (*namesCmd) {
        return tarvena::listSceneNames(install.scenes,
                                       namesScene.empty() ? std::nullopt : std::optional(namesScene),
                                       std::cout, std::cerr);
    }
    if (*printCmd) return tarvena::printStamps(sheetOut, packagedDataset, install.stamps, std::cerr);
    if (*contactSheetCmd) return tarvena::writeContactSheet(contactSheetOut, std::cerr);
    if (*datasetBuild) return tarvena::buildTrackerDataset(description, designs, datasetOut, std::cerr);
    if (*trackCmd) {
        // The parser fills strings, while the tracker command takes paths; the order is kept.
        std::vector<std::filesystem::path> files(trackFiles.begin(), trackFiles.end());
        return tarvena::trackPictures(files, trackDataset, trackFov,
                                      trackJson ? tarvena::TrackOutput::Json : tarvena::TrackOutput::Text,
                                      std::cout, std::cerr);
    }

    if (*bundleCmd) {
        // Only a failure has something to print; a bundle that was packed ends quietly with status
        // 0.
        if (auto packed = tarvena::packAppBundle(bundleSource, bundleOut); !packed)
            return tarvena::reportFailure(std::cerr, packed.error());
        return 0;
    }

    if (*playCmd) {
        if (!scenario.empty()) play.scenario = scenario;
        // Unlike its neighbours this field is always set, as a play needs a data folder whether or
        // not one was named.
        play.data = data.empty() ? defaultDataFolder() : std::filesystem::path(data);
        if (!server.empty()) play.server = server;
        if (!timeline.empty()) play.timeline = timeline;
        // The same text also decides the clock below: the test is whether it begins with "/dev/",
        // so /dev/video0 turns realtime on even without --realtime, while clips/dev/walk.mp4
        // leaves the flag as given.
        if (!camera.empty()) play.camera = camera;
        // A live camera runs on the wall clock, and so must the app that watches it.
        if (camera.rfind("/dev/", 0) == 0) play.realtime = true;
        if (!frames.empty()) play.frames = frames;
        if (!record.empty()) play.record = record;
        // Dereferenced without a test: this relies on the pictureSize() check on --size having
        // refused, during the parse, text that does not give a size.
        if (!size.empty()) play.size = *tarvena::parsePictureSize(size);
        return tarvena::play(play);
    }
    if (serveCommands.chosen()) {
        return serveCommands.run();
    }
    // A subcommand added above without a branch of its own would end up here, doing nothing and
    // reporting success.
    return 0;
}

}  // namespace

// run() is evaluated as an argument, so the command is over and its locals are destroyed before
// finishStandardOutput begins with its status in hand.
int main(int argc, char** argv) {
    // Every command's output, help and version included, is checked once it is all written.
    return tarvena::finishStandardOutput(std::cerr, run(argc, argv));
}
