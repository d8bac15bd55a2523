/*
 * Runs the app from start to exit status: it settles the options, prepares the host, checks the
 * scenario, opens the world, attaches the inputs and outputs that were asked for, launches the
 * scene and then steps frames until the end time, a closed window or a failure. Trace events reach
 * standard output through a sink called during the run, and are also kept in memory when a
 * timeline is wanted. Each stage returns at its first error, so the order decides what has already
 * been written or opened when a run fails.
 */
#include "cli/Play.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

#include "app/StoredSettings.h"
#include "cli/AppHost.h"
#include "cli/CameraInput.h"
#include "cli/Failure.h"
#include "cli/FrameOutput.h"
#include "cli/FramePacer.h"
#include "cli/MediaScreens.h"
#include "cli/RecordOutput.h"
#include "cli/ScenarioDriver.h"
#include "cli/ScenarioParser.h"
#include "cli/ScreenPictures.h"
#include "cli/SoundOutput.h"
#include "cli/TimelineWriter.h"
#include "cli/WindowSession.h"
#include "platform/core/BrowserLauncher.h"
#include "platform/settings/WorldSettings.h"

namespace tarvena {

namespace {

// Stores the scenario's settings by the type each value holds. The visitor's `if constexpr` chain
// compiles only the setter that fits that type.
void applySettings(runtime::World& world, const Scenario& scenario) {
    auto& store = runtime::settings(world);
    for (const auto& entry : scenario.settings) {
        const std::string& key = entry.first;
        // The values are const here, so decay_t must drop the const and the reference before the
        // type tests below can match.
        auto stored = std::visit(
            [&](auto& v) -> runtime::Result<void> {
                using T = std::decay_t<decltype(v)>;
                // A 3 given for a Float setting is stored as 3.0, while the same 3 for any other
                // setting goes through setInt.
                if constexpr (std::is_same_v<T, int>) {
                    // The check let an integer stand for a number; it is stored as the app reads it.
                    if (storedSettingType(key) == SettingType::Float)
                        return store.setFloat(key, static_cast<float>(v));
                    return store.setInt(key, v);
                }
                if constexpr (std::is_same_v<T, float>) return store.setFloat(key, v);
                if constexpr (std::is_same_v<T, std::string>) return store.setString(key, v);
            },
            entry.second.value);
        // A setting that cannot be stored is logged and the rest are still applied; it does not
        // end the run.
        if (!stored) world.log().error(stored.error().message);
    }
}

}  // namespace

int play(const PlayOptions& options) {
    InstallPaths install = InstallPaths::detect();
    auto scenarioFile = options.scenario.value_or(install.scenarios / "tour.scn");
    // A window without a scenario is the app from its start scene, driven by the person alone.
    runtime::Result<Scenario> parsed = Scenario{};
    // Only a window with no scenario of its own skips the reading and keeps the empty Scenario;
    // any other run without one falls back to tour.scn.
    if (!options.window || options.scenario) {
        // A scenario that cannot be read is a failed input (1); one that reads wrong, a bad scenario (2).
        auto text = readScenarioFile(scenarioFile);
        if (!text) return reportFailure(std::cerr, text.error());
        parsed = parseScenario(*text, scenarioFile.string());
    }
    if (!parsed) return reportFailure(std::cerr, parsed.error(), 2);
    const Scenario& scenario = *parsed;

    AppOptions app;
    app.data = options.data;
    app.scenes = install.scenes;
    app.streamingAssets = install.streamingAssets;
    app.content = install.content;
    // Either side can turn offline on, and neither can turn it off again.
    app.offline = options.offline || scenario.offline;
    // The command line wins over the scenario, and the scenario over a fixed default: seed 7 in
    // the options and 3 in the scenario gives 7, and with neither it is 1.
    app.seed = options.seed.value_or(scenario.seed.value_or(1));
    app.platform = scenario.platform.value_or("android");
    app.decimalMark = scenario.decimalMark.value_or('.');
    app.server = options.server;
    app.showDataAs = "/data";
    // The scenes' meshes are read only for a run that draws them.
    if (options.frames || options.window || options.record) app.models = install.models;

    std::vector<runtime::TraceEvent> timeline;
    int outputError = 0;  // errno of the first failed write of the trace
    // The sink refers to the timeline and outputError by reference. Both are declared before the
    // host, so the host is destroyed first.
    app.traceSink = [&](const runtime::TraceEvent& e) {
        std::string line = options.json ? runtime::Trace::formatJson(e) : runtime::Trace::formatText(e);
        line += '\n';
        // After the first failure nothing more is written, and the main loop ends on outputError.
        // EIO stands in when errno is 0, since a zero here would read as success.
        if (!outputError && std::fwrite(line.data(), 1, line.size(), stdout) != line.size())
            outputError = errno ? errno : EIO;
        if (options.timeline) timeline.push_back(e);
    };

    // The scenario is checked against the scenes the app reads, before its run writes anything.
    auto prepared = AppHost::prepare(app);
    if (!prepared) return reportFailure(std::cerr, prepared.error());
    std::unique_ptr<AppHost> host = std::move(*prepared);
    // The names come from the prepared host, so this check cannot move above prepare(); it stays
    // ahead of open() so that a bad scenario stops the run first.
    auto names = packagedNames(*host, install.streamingAssets);
    if (!names) return reportFailure(std::cerr, names.error());
    if (auto checked = checkScenario(scenario, scenarioFile.string(), *names); !checked)
        return reportFailure(std::cerr, checked.error(), 2);

    // Found unwritable now rather than after the whole run.
    if (options.timeline) {
        if (auto writable = checkTimelineWritable(*options.timeline); !writable)
            return reportFailure(std::cerr, writable.error());
    }
    if (auto opened = host->open(); !opened) return reportFailure(std::cerr, opened.error());
    runtime::World& world = host->world();
    // Set before the first frame, because RecordOutput takes its film's frame rate from the
    // world's time and then keeps it.
    world.time().setFrameRate(options.fps.value_or(scenario.fps.value_or(60)));
    if (options.openLinks) world.device().launcher = runtime::BrowserLauncher(options.linkOpener);
    // The world exists only once the host is open, and the settings must be in place before
    // launch() starts a scene that may read them.
    applySettings(world, scenario);

    ScenarioDriver driver(scenario);
    driver.attach(world);
    std::unique_ptr<CameraInput> camera;
    // The speed counts by being given at all, so a speed of 1 also puts the run on the wall clock.
    const bool wallClock = options.realtime || options.window || options.speed;
    if (options.camera) {
        auto opened = CameraInput::open(
            *options.camera, trackerDatasetFile(world.paths().persistentData, install.streamingAssets),
            options.cameraFov, wallClock);
        if (!opened) return reportFailure(std::cerr, opened.error());
        camera = std::move(*opened);
        camera->attach(world);
    }
    // Nothing is drawn, and GL is not even loaded, unless an output asks for the screen.
    std::unique_ptr<ScreenPictures> screen;
    if (options.frames || options.window || options.record) {
        auto opened = ScreenPictures::open(
            {options.size.first, options.size.second, options.cameraFov, !options.camera}, world);
        if (!opened) return reportFailure(std::cerr, opened.error());
        screen = std::move(*opened);
    }
    std::unique_ptr<FrameOutput> frames;
    if (options.frames) {
        auto opened = FrameOutput::open(*options.frames, options.frameEvery, *screen);
        if (!opened) return reportFailure(std::cerr, opened.error());
        frames = std::move(*opened);
    }
    std::unique_ptr<RecordOutput> recording;
    if (options.record) {
        auto opened = RecordOutput::open({*options.record, install.streamingAssets.parent_path()}, *screen);
        if (!opened) return reportFailure(std::cerr, opened.error());
        recording = std::move(*opened);
    }
    std::unique_ptr<WindowSession> window;
    if (options.window) {
        auto opened = WindowSession::open(options.data, *screen, world);
        if (!opened) return reportFailure(std::cerr, opened.error());
        window = std::move(*opened);
    }
    // A live window is heard too, at the pace sound has.
    std::unique_ptr<SoundOutput> sound;
    // No speed given counts as 1, so a plain window has sound and one at speed 2 is silent. A
    // value other than 1 can only come from the option, so reading it in the message is valid.
    if (options.window && options.speed.value_or(1) != 1)
        world.log().info(
            fmt::format("Sound: silent: the run goes at {:g} times the wall clock", *options.speed));
    else if (options.window)
        sound = SoundOutput::open(install.streamingAssets.parent_path(), world);
    // Screens in the pictures show their films.
    if (options.frames || options.record || options.window)
        if (auto films = provideFilms(world, install.streamingAssets.parent_path()); !films)
            return reportFailure(std::cerr, films.error());
    // Launched last, so that the first scene already finds the driver, camera, films and outputs
    // in place.
    if (auto launched = host->launch(scenario.scene); !launched)
        return reportFailure(std::cerr, launched.error());

    // Only a fallback: the option's end time comes first, then the scenario's, then 60 seconds or,
    // for a window, kLongestRun.
    const double longest = options.window ? kLongestRun : 60.0;
    const std::int64_t until =
        world.time().ticksFor(options.until.value_or(scenario.until.value_or(longest)));
    FramePacer pacer(world, wallClock, FramePacer::kHoldBound, options.speed.value_or(1));
    while (world.time().ticks() < until && !outputError) {
        // A scenario step is taken as one long frame: a step of 0.5 asks the pacer for half a
        // second of ticks, and 0 asks for one ordinary frame.
        const double step = driver.takeStep();
        world.frameTicks(pacer.next(step > 0 ? world.time().ticksFor(step) : runtime::Time::kTicksPerFrame));
        // The outputs run after the world's frame, so they show the state it has just reached. The
        // window comes last, so the frame on which it closes has already gone to the others.
        if (frames) {
            if (auto written = frames->frameDone(world); !written)
                return reportFailure(std::cerr, written.error());
        }
        if (recording) {
            if (auto recorded = recording->frameDone(world); !recorded)
                return reportFailure(std::cerr, recorded.error());
        }
        if (sound) sound->frameDone(world);
        if (window) {
            auto shown = window->frameDone(world, driver);
            if (!shown) return reportFailure(std::cerr, shown.error());
            // Leaves the loop rather than the function, so the film and the timeline are still
            // completed.
            if (!*shown) break;
            // Whoever watches a live session's trace sees each frame's lines as it ends.
            if (!outputError && std::fflush(stdout) != 0) outputError = errno ? errno : EIO;
        }
    }
    // Done before the trace's own error is reported, so a run stopped by a failed trace write
    // still finishes its film.
    if (recording) {
        if (auto finished = recording->finish(); !finished) return reportFailure(std::cerr, finished.error());
    }
    // Standard output is buffered, so a failed write may show only at this flush.
    if (!outputError && std::fflush(stdout) != 0) outputError = errno ? errno : EIO;
    if (outputError) return reportOutputFailure(std::cerr, outputError, "the trace to standard output");
    if (options.timeline) {
        const std::string title = "Tarvena run: " + scenarioFile.filename().string();
        // The run's length: its `until`, or where a closed window ended it.
        const double length = static_cast<double>(std::min(until, world.time().ticks())) /
                              static_cast<double>(world.time().ticksPerSecond());
        if (auto written = writeTimeline(*options.timeline, timeline, title, length); !written)
            return reportFailure(std::cerr, written.error());
    }
    return 0;
}

}  // namespace tarvena
