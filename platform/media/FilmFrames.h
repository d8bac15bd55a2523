#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/media/MediaCodecs.h"
#include "platform/render/VideoFrameSource.h"

namespace runtime {

// The frame each video player shows at its current time, decoded from its clip's film: the bytes a
// bundle carried for it, or else a file in a folder ("video/luna" is FOLDER/video/luna.mp4). Films are read
// forward as players advance and opened again when one starts over; a stopped player shows nothing, a paused
// one its last frame.
class FilmFrames final : public render::VideoFrameSource {
public:
    // `complain` hears why a film cannot be shown (once per film opened); the trace never does,
    // so a run with pictures traces what a run without them does.
    using Complaint = std::function<void(const std::string&)>;
    FilmFrames(const MediaCodecs& codecs, std::filesystem::path folder, Complaint complain);
    ~FilmFrames() override;

    std::shared_ptr<const Picture> frame(const VideoPlayer& player) override;

    // The largest film frame side read.
    static constexpr int kMaxSide = 1920;

private:
    struct Playing {
        std::string clip;
        std::unique_ptr<VideoReader> reader;
        std::int64_t shown = -1;  // index of `picture` in the film
        std::shared_ptr<const Picture> picture;
        bool failed = false;
    };
    bool open(Playing& playing, const VideoClip& clip);

    const MediaCodecs& codecs_;
    std::filesystem::path folder_;
    Complaint complain_;
    std::map<const VideoPlayer*, Playing> players_;
};

}  // namespace runtime
