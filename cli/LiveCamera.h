#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Picture.h"
#include "platform/files/Result.h"
#include "platform/media/VideoReader.h"

namespace tarvena {

// A camera that runs on its own clock: a thread reads its frames as they come and keeps only the
// newest, so a slow frame of the app drops the frames it missed instead of falling behind. A
// camera that stops answering (unplugged, a failed read) is reported once and then shows nothing;
// the app never waits on it, not even to close it.
class LiveCamera {
public:
    // A video device such as /dev/video0, opened through the media module, or why not.
    static runtime::Result<std::unique_ptr<LiveCamera>> openDevice(const std::string& device);
    // How the reader's frames come: a device's as it sends them, a film's held to the film's own
    // frame rate, as a camera would send them.
    enum class Pace { Film, Device };
    // Any reader, read as a camera is.
    LiveCamera(std::unique_ptr<runtime::VideoReader> reader, std::string name, Pace pace = Pace::Film);
    ~LiveCamera();
    LiveCamera(const LiveCamera&) = delete;
    LiveCamera& operator=(const LiveCamera&) = delete;

    struct View {
        std::shared_ptr<const runtime::Picture> picture;  // the newest frame; none once stopped
        std::optional<std::string> stopped;               // why the camera stopped, said once
    };
    // What the camera shows now: the newest frame (the same one again when no newer has come).
    View take();
    // Frames that came and were never taken, because a newer one came first.
    std::uint64_t dropped() const;

    // How long closing waits for a reader in the middle of a read before leaving it behind.
    static constexpr double kCloseSeconds = 1.0;

private:
    struct State;
    // The reading thread's loop; it shares the state, so it may outlive the camera when a read
    // never returns.
    static void read(std::shared_ptr<State> state, std::unique_ptr<runtime::VideoReader> reader,
                     std::string name, Pace pace);
    std::shared_ptr<State> state_;
};

}  // namespace tarvena
