#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/VideoDeviceMode.h"
#include "platform/media/VideoLimits.h"
#include "platform/media/VideoReader.h"
#include "platform/media/ffmpeg/Deadline.h"
#include "platform/media/ffmpeg/FfmpegHandles.h"
#include "platform/media/ffmpeg/MemoryInput.h"

namespace runtime {

// A video file or a live camera read with FFmpeg: the best video stream, decoded in order and
// converted to RGBA. Files are read through the file protocol and a list of container formats
// only, so a file cannot make the demuxer open other files or addresses.
class FfmpegVideoReader final : public VideoReader {
public:
    static Result<std::unique_ptr<VideoReader>> openFile(const std::filesystem::path& file,
                                                         const VideoLimits& limits);
    // The same from a film file's bytes (one a bundle carried), kept while the film is read; `name`
    // says which in errors.
    static Result<std::unique_ptr<VideoReader>> openBytes(
        std::shared_ptr<const std::vector<std::uint8_t>> bytes, const std::string& name,
        const VideoLimits& limits);
    static Result<std::unique_ptr<VideoReader>> openDevice(const std::string& device,
                                                           const VideoDeviceMode& mode,
                                                           const VideoLimits& limits);

    Result<std::optional<Picture>> next() override;
    double framesPerSecond() const override { return fps_; }
    int width() const override { return width_; }
    int height() const override { return height_; }
    std::int64_t frameCount() const override { return declaredFrames_; }

private:
    FfmpegVideoReader(std::string name, const VideoLimits& limits, bool live);
    Result<void> open(const std::string& url, const AVInputFormat* format, AVDictionary** options);
    Result<std::optional<Picture>> decodeNext();
    Result<Picture> convert(const AVFrame& frame);
    Error failure(const std::string& why) const { return Error{"cannot read " + name_ + ": " + why}; }

    std::string name_;
    VideoLimits limits_;
    bool live_;
    Deadline deadline_;  // the interrupt callback points here, so the reader never moves
    // A film read from memory: its bytes and the input over them, which outlive input_.
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
    std::unique_ptr<MemoryInput> memory_;
    InputHandle input_;
    CodecHandle codec_;
    FrameHandle frame_;
    PacketHandle packet_;
    ScalerHandle scaler_;
    int stream_ = -1;
    double fps_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::int64_t declaredFrames_ = 0;
    std::int64_t framesRead_ = 0;
    bool draining_ = false;
    bool finished_ = false;
};

}  // namespace runtime
