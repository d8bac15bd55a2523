#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Picture.h"
#include "platform/files/Result.h"

namespace cv {
class VideoCapture;
}

namespace runtime {

// Camera frames from a recording: a folder of numbered JPEG or PNG pictures (in the order of
// their numbers), or a video file. Pictures are decoded with the bounded decoders; a frame that
// cannot be read is reported and skipped, never shown half.
class CameraFeed {
public:
    // The feed, or why not, naming the path: it is neither a readable folder of pictures nor a
    // video the decoder opens.
    static Result<CameraFeed> open(const std::filesystem::path& source);
    CameraFeed(CameraFeed&&) noexcept;
    CameraFeed& operator=(CameraFeed&&) noexcept;
    ~CameraFeed();

    // The next frame; none once the recording is over. A frame that cannot be read is skipped:
    // the error says why.
    Result<std::optional<Picture>> next();
    // Frames per second the recording asks for (a video's own rate), 0 when it says none.
    double framesPerSecond() const { return fps_; }
    std::size_t frameCount() const { return files_.size(); }

    static constexpr int kMaxSide = 4096;
    // The largest picture file read.
    static constexpr std::size_t kMaxPictureBytes = 64u << 20;

private:
    CameraFeed() = default;
    std::vector<std::filesystem::path> files_;
    std::size_t next_ = 0;
    std::unique_ptr<cv::VideoCapture> video_;
    double fps_ = 0;
};

}  // namespace runtime
