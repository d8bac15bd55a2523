#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/media/MediaTracks.h"
#include "platform/media/MediaWriter.h"
#include "platform/media/ffmpeg/FfmpegHandles.h"

namespace runtime {

// A film or sound file written with FFmpeg: RGBA frames become H.264 or VP9, mono samples AAC or
// Opus, interleaved in the container the name asks for. Written under a temporary name and renamed
// when finished, so a run that fails half-way leaves no broken film.
class FfmpegMediaWriter final : public MediaWriter {
public:
    static Result<std::unique_ptr<MediaWriter>> create(const std::filesystem::path& file,
                                                       const MediaTracks& tracks);
    ~FfmpegMediaWriter() override;

    Result<void> addFrame(const Picture& frame) override;
    Result<void> addSamples(std::span<const float> samples) override;
    Result<void> finish() override;

private:
    struct OutputCloser {
        void operator()(AVFormatContext* c) const;
    };

    FfmpegMediaWriter(std::filesystem::path file, const MediaTracks& tracks);
    Result<void> open(const char* videoCodec, const char* soundCodec);
    Result<void> openVideo(const char* codecName);
    Result<void> openSound(const char* codecName);
    Result<void> encodeSound(int count);
    Result<void> send(AVCodecContext& codec, AVStream& stream, const AVFrame* frame);
    Error failure(const std::string& why) const {
        return Error{"cannot write " + file_.string() + ": " + why};
    }

    std::filesystem::path file_;
    std::filesystem::path temporary_;
    MediaTracks tracks_;
    std::unique_ptr<AVFormatContext, OutputCloser> output_;
    CodecHandle video_;
    CodecHandle sound_;
    AVStream* videoStream_ = nullptr;
    AVStream* soundStream_ = nullptr;
    FrameHandle videoFrame_;
    FrameHandle soundFrame_;
    PacketHandle packet_;
    ScalerHandle scaler_;
    std::vector<float> pending_;  // samples not yet a whole codec frame
    std::int64_t framesWritten_ = 0;
    std::int64_t samplesWritten_ = 0;
    bool finished_ = false;
};

}  // namespace runtime
