#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Picture.h"
#include "platform/files/Result.h"
#include "platform/image/PictureDecoder.h"
#include "platform/media/VideoLimits.h"
#include "platform/media/VideoReader.h"

namespace runtime {

// Opens a video file for the feed: the host's way to its codecs, which it loads only when asked.
using VideoOpener =
    std::function<Result<std::unique_ptr<VideoReader>>(const std::filesystem::path&, const VideoLimits&)>;

// Camera frames from a recording: a folder of numbered JPEG or PNG pictures (in the order of
// their numbers), one picture held before the camera for the whole run, or a video file.
// Pictures are decoded with the bounded decoders, photos down to the side the tracker works at;
// a frame that cannot be read is reported and skipped, never shown half. A video is decoded by
// what the host gives to open one (the media module, loaded only when a video is given).
class CameraFeed {
public:
    // The feed, or why not, naming the path: it is neither a readable folder of pictures, nor a
    // picture that reads, nor a video `openVideo` opens (none given: no video is read). `note`
    // hears what the decoder passed over in a picture it still read, the file named.
    static Result<CameraFeed> open(const std::filesystem::path& source, const VideoOpener& openVideo = {},
                                   const PictureNote& note = {});
    CameraFeed(CameraFeed&&) noexcept;
    CameraFeed& operator=(CameraFeed&&) noexcept;
    ~CameraFeed();

    // The next frame; none once the recording is over. A frame that cannot be read is skipped:
    // the error says why.
    Result<std::optional<Picture>> next();
    // Frames per second the recording asks for (a video's own rate), 0 when it says none.
    double framesPerSecond() const { return fps_; }
    std::size_t frameCount() const { return files_.size(); }
    // A video's reader, handed over to be read elsewhere (on a camera's own clock); none for
    // pictures. The feed shows nothing after.
    std::unique_ptr<VideoReader> takeVideo() { return std::move(video_); }

    // One picture of a recording or a photo, bounded as `pictureLimits` says and turned as it is
    // seen; the error names the file ("cannot read FILE: REASON"), and so does a note ("FILE: ...").
    static Result<Picture> readPicture(const std::filesystem::path& file, const PictureNote& note = {});
    // What a camera picture or a photo may be: up to 50 megapixels (of 2^20) and kMaxPhotoSide a
    // side, decoded to at most kWorkingSide on its longer side (a JPEG at a reduced size, so its
    // full size is never in memory; a PNG, which has no reduced decode, up to kMaxSide squared).
    static PictureLimits pictureLimits();

    // The widest or tallest video frame.
    static constexpr int kMaxSide = 4096;
    static constexpr int kMaxPhotoSide = 16384;
    static constexpr std::size_t kMaxPhotoPixels = 50u << 20;
    // The longer side the tracker works at: a phone's video is this size, its photos larger.
    static constexpr int kWorkingSide = 1280;
    // The largest picture file read.
    static constexpr std::size_t kMaxPictureBytes = 64u << 20;

private:
    CameraFeed() = default;
    std::vector<std::filesystem::path> files_;
    std::size_t next_ = 0;
    std::optional<Picture> still_;
    std::unique_ptr<VideoReader> video_;
    double fps_ = 0;
    PictureNote note_;
};

}  // namespace runtime
