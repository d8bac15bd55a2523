/*
 * Reads a camera or a film on a thread of its own and keeps just the newest picture for whoever
 * asks. The reading thread and the LiveCamera meet only in State, under its mutex. The thread is
 * detached and shares ownership of State, so it may outlast the object if a read is stuck.
 */
#include "cli/LiveCamera.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "cli/ScenarioParser.h"
#include "platform/media/MediaLibrary.h"

namespace tarvena {

struct LiveCamera::State {
    std::mutex mutex;
    std::condition_variable finished;
    std::shared_ptr<const runtime::Picture> newest;
    bool fresh = false;  // newest not taken yet
    std::optional<std::string> stopped;
    bool stoppedSaid = false;
    bool done = false;  // the reading thread has ended
    bool closing = false;
    // Pictures replaced before anyone took them: three read between two takes add 2, and the take
    // gets the third.
    std::uint64_t dropped = 0;
};

void LiveCamera::read(std::shared_ptr<State> state, std::unique_ptr<runtime::VideoReader> reader,
                      std::string name, Pace pace) {
    using Clock = std::chrono::steady_clock;
    // A camera's reads wait for its next frame; a film's would not, so it is held to its rate.
    const double fps = pace == Pace::Film ? reader->framesPerSecond() : 0;
    const auto start = Clock::now();
    std::string why;
    for (std::int64_t n = 1;; ++n) {
        auto frame = reader->next();
        if (!frame || !*frame) {
            why = frame ? "it sends no more frames" : frame.error().message;
            break;
        }
        auto picture = std::make_shared<const runtime::Picture>(std::move(**frame));
        {
            std::lock_guard lock(state->mutex);
            // Leaves the reason empty, so a close we asked for is not reported as the camera
            // stopping.
            if (state->closing) break;
            if (state->fresh) ++state->dropped;
            state->newest = std::move(picture);
            state->fresh = true;
        }
        // At 25 frames per second, picture 1 is followed by a wait until 40 ms after the start,
        // picture 2 until 80 ms. A film that gives no rate is not held back.
        if (fps > 0)
            std::this_thread::sleep_until(
                start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(n / fps)));
    }
    // The reader goes before done is set, so a destructor that sees done knows the device has been
    // let go.
    reader.reset();
    std::lock_guard lock(state->mutex);
    if (!why.empty()) state->stopped = "the camera " + name + " stopped: " + why;
    state->done = true;
    state->finished.notify_all();
}

runtime::Result<std::unique_ptr<LiveCamera>> LiveCamera::openDevice(const std::string& device) {
    std::error_code ec;
    if (!std::filesystem::exists(device, ec))
        return runtime::Error{"cannot open the camera " + shownInError(device) + ": there is no such device"};
    auto codecs = runtime::MediaLibrary::codecs();
    if (!codecs) return codecs.error();
    auto reader = (*codecs)->openVideoDevice(device, {}, {});
    if (!reader) return reader.error();
    return std::make_unique<LiveCamera>(std::move(*reader), device, Pace::Device);
}

LiveCamera::LiveCamera(std::unique_ptr<runtime::VideoReader> reader, std::string name, Pace pace)
    : state_(std::make_shared<State>()) {
    std::thread(read, state_, std::move(reader), std::move(name), pace).detach();
}

LiveCamera::~LiveCamera() {
    std::unique_lock lock(state_->mutex);
    state_->closing = true;
    // The wait is bounded because the thread sees closing only after its current read returns.
    state_->finished.wait_for(lock, std::chrono::duration<double>(kCloseSeconds),
                              [&] { return state_->done; });
}

LiveCamera::View LiveCamera::take() {
    std::lock_guard lock(state_->mutex);
    View view;
    if (state_->stopped) {
        // The reason is handed out once; later views have neither a reason nor a picture.
        if (!state_->stoppedSaid) view.stopped = state_->stopped;
        state_->stoppedSaid = true;
        return view;
    }
    // The picture stays in place, so a take with nothing new returns the same one again, or null
    // before the first.
    view.picture = state_->newest;
    state_->fresh = false;
    return view;
}

std::uint64_t LiveCamera::dropped() const {
    std::lock_guard lock(state_->mutex);
    return state_->dropped;
}

}  // namespace tarvena
