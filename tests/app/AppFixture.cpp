/*
 * Starts the app for a test in a temporary data folder and drives it frame by frame. launch builds
 * the host, collects its trace in `events` and runs one frame; run and runUntil then move the
 * clock on, and count searches what was traced.
 */
#include "tests/app/AppFixture.h"

#include <random>

#include "cli/Play.h"
#include "tests/support/ResultOf.h"

namespace tarvena::testing {

void AppFixture::SetUp() {
    std::random_device rd;
    data = std::filesystem::temp_directory_path() / ("tarvena-app-" + std::to_string(rd()));
    std::filesystem::remove_all(data);
}

void AppFixture::TearDown() {
    // The host goes before the folder it was given for its data; the error code keeps a failed
    // removal from throwing.
    host.reset();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

AppOptions AppFixture::options() const {
    auto install = InstallPaths::detect();
    AppOptions o;
    o.data = data;
    o.scenes = install.scenes;
    o.streamingAssets = install.streamingAssets;
    o.content = install.content;
    o.startServer = false;
    o.offline = offline;
    return o;
}

void AppFixture::launch(std::optional<std::string> scene, AppOptions o) {
    // Options without a data folder are replaced as a whole, so a test that changes one field has
    // to start from options().
    if (o.data.empty()) o = options();
    host.reset();
    events.clear();
    o.traceSink = [this](const runtime::TraceEvent& e) { events.push_back(e); };
    host = valueOf(AppHost::start(o));
    if (frameRate) {
        world().time().setFrameRate(*frameRate);
        frameLength = 1.0 / *frameRate;
    }
    ASSERT_TRUE(succeeded(host->launch(scene)));
    world().frame(frameLength);
}

void AppFixture::run(double seconds) {
    runUntil(now() + seconds);
}

// The slack of 1e-9 keeps rounding in the clock from adding a frame when the time is already
// reached.
void AppFixture::runUntil(double time) {
    while (now() + 1e-9 < time) world().frame(frameLength);
}

void AppFixture::report(const std::string& target, runtime::TargetStatus status) {
    world().tracker().report(target, status, runtime::StatusInfo::Normal);
}

std::size_t AppFixture::count(const std::string& kind, const std::string& subject, const std::string& detail,
                              double since) const {
    std::size_t n = 0;
    for (auto& e : events)
        if (e.time + 1e-9 >= since && e.kind == kind && e.subject == subject &&
            e.detail.find(detail) != std::string::npos)
            ++n;
    return n;
}

}  // namespace tarvena::testing
