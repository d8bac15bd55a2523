/*
 * Checks how LiveCamera passes frames from a reader that may block to an app that looks in when it
 * likes. FakeCamera sends its frames in a burst and then waits on a future, so a test decides
 * through its promise when the device is lost. Reading goes on in another thread, which is why the
 * tests poll with a time limit before they check anything. The last test puts a real film in the
 * camera's place.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "cli/LiveCamera.h"
#include "platform/media/MediaLibrary.h"
#include "tests/media/FilmFixture.h"
#include "tests/support/TemporaryFolder.h"

namespace {

using namespace std::chrono_literals;
using tarvena::LiveCamera;

// A camera that sends `frames` frames at once (frame i is i pixels wide), then waits for `gone`
// and reports the device lost.
class FakeCamera final : public runtime::VideoReader {
public:
    FakeCamera(int frames, std::shared_future<void> gone) : frames_(frames), gone_(std::move(gone)) {}
    // Counts before building the picture, so the first frame is 1 pixel wide and the fifth 5; the
    // width tells a test which frame it got. Each is one row of four bytes a pixel.
    runtime::Result<std::optional<runtime::Picture>> next() override {
        if (sent_ < frames_) {
            ++sent_;
            return std::optional<runtime::Picture>(
                runtime::Picture{sent_, 1, std::vector<std::uint8_t>(static_cast<std::size_t>(sent_) * 4)});
        }
        // Holds the reading thread until the test sets the promise. Once set it stays set, so
        // further calls return the error at once.
        gone_.wait();
        return runtime::Error{"No such device"};
    }
    double framesPerSecond() const override { return 30; }
    int width() const override { return 0; }
    int height() const override { return 0; }
    std::int64_t frameCount() const override { return 0; }

private:
    int frames_, sent_ = 0;
    std::shared_future<void> gone_;
};

// Tries the check at least once, then every 2 ms, and gives up only after a failed try past the
// limit. The check may run many times, so one that calls take() consumes what it returns.
template <class Check>
bool within(std::chrono::milliseconds limit, Check check) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!check()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

TEST(LiveCamera, TheNewestFrameIsShownAndTheOlderDropped) {
    std::promise<void> gone;
    LiveCamera camera(std::make_unique<FakeCamera>(5, gone.get_future().share()), "fake",
                      LiveCamera::Pace::Device);
    // Of five frames one is kept, so four drops mean that the fifth has arrived.
    ASSERT_TRUE(within(2000ms, [&] { return camera.dropped() == 4; }));
    auto view = camera.take();
    ASSERT_TRUE(view.picture);
    EXPECT_EQ(view.picture->width, 5);
    EXPECT_FALSE(view.stopped);
    // No newer frame: the same one again, and nothing more counted as dropped.
    EXPECT_EQ(camera.take().picture, view.picture);
    EXPECT_EQ(camera.dropped(), 4u);
    // Frees the waiting read before the camera is closed at the end of the test.
    gone.set_value();
}

TEST(LiveCamera, ACameraThatDisappearsIsSaidOnceThenShowsNothing) {
    std::promise<void> gone;
    LiveCamera camera(std::make_unique<FakeCamera>(1, gone.get_future().share()), "/dev/video7",
                      LiveCamera::Pace::Device);
    ASSERT_TRUE(within(2000ms, [&] { return camera.take().picture != nullptr; }));
    gone.set_value();
    LiveCamera::View view;
    // The stop is reported by one take() only, so that view is kept for the checks below.
    ASSERT_TRUE(within(2000ms, [&] {
        view = camera.take();
        return view.stopped.has_value();
    }));
    EXPECT_EQ(*view.stopped, "the camera /dev/video7 stopped: No such device");
    EXPECT_FALSE(view.picture);
    for (int i = 0; i < 3; ++i) {
        const auto later = camera.take();
        EXPECT_FALSE(later.picture);
        EXPECT_FALSE(later.stopped);
    }
}

TEST(LiveCamera, ClosingDoesNotWaitOnAReadThatNeverEnds) {
    // Declared outside the inner block to outlive the camera: a promise destroyed unset would wake
    // the read, and closing would no longer meet a stuck one.
    std::promise<void> gone;
    const auto start = std::chrono::steady_clock::now();
    {
        LiveCamera camera(std::make_unique<FakeCamera>(0, gone.get_future().share()), "stuck",
                          LiveCamera::Pace::Device);
    }
    const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // One second of slack over the camera's own limit for closing.
    EXPECT_LT(took, LiveCamera::kCloseSeconds + 1.0);
    gone.set_value();  // the abandoned read ends, and its thread with it
}

TEST(LiveCamera, AFilmStandsInForACameraAtItsOwnPace) {
    TemporaryFolder folder;
    const auto film = stampFilm(folder.path());  // 10 frames at 10 a second
    ASSERT_FALSE(film.empty()) << "the ffmpeg command could not make the fixture";
    auto codecs = runtime::MediaLibrary::codecs();
    ASSERT_TRUE(codecs) << codecs.error().message;
    auto reader = (*codecs)->openVideoFile(film, {});
    ASSERT_TRUE(reader) << reader.error().message;
    LiveCamera camera(std::move(*reader), film.filename().string());
    // A slow app: one look every 250 ms sees the newest frame each time.
    int seen = 0;
    std::optional<std::string> stopped;
    const auto start = std::chrono::steady_clock::now();
    // The 5 s bound ends the loop if the stop is never reported; the assertion after it then
    // fails.
    while (!stopped && std::chrono::steady_clock::now() - start < 5s) {
        // At 10 frames a second two or three arrive between looks. One second of film gives about
        // four looks, so at least three pictures are seen and at least four of the ten frames
        // dropped.
        std::this_thread::sleep_for(250ms);
        auto view = camera.take();
        if (view.picture) ++seen;
        stopped = view.stopped;
    }
    ASSERT_TRUE(stopped);
    EXPECT_EQ(*stopped, "the camera stamps.mp4 stopped: it sends no more frames");
    // Paced: the film lasts its second, not the instant it takes to decode.
    EXPECT_GE(seen, 3);
    EXPECT_GE(camera.dropped(), 4u);
}

}  // namespace
