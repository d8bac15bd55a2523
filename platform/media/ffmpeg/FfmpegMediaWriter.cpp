/*
 * Encodes RGBA pictures and mono float samples and interleaves them in one media file. create
 * picks the encoders from the extension, and open builds the container and its tracks and writes
 * the header. addFrame and addSamples then feed the encoders through send, which moves finished
 * packets into the container by way of the shared packet_. finish must come last: it flushes both
 * encoders, writes the trailer and renames the temporary file. Until that has succeeded,
 * destroying the writer deletes the temporary file.
 */
#include "platform/media/ffmpeg/FfmpegMediaWriter.h"

#include <algorithm>
#include <cstring>

#include "platform/media/Sound.h"
#include "platform/media/ffmpeg/FfmpegError.h"
#include "platform/media/ffmpeg/QuietFfmpeg.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace runtime {

// avformat_free_context does not close the file behind pb, so that is done first. After a
// successful finish pb is already null, since avio_closep clears it, and the file is not closed
// twice.
void FfmpegMediaWriter::OutputCloser::operator()(AVFormatContext* c) const {
    if (c->pb) avio_closep(&c->pb);
    avformat_free_context(c);
}

// The parameter is moved from first, so the temporary name is built from file_, which works
// because file_ is declared before temporary_. "clip.mp4" is written as "clip.mp4.part" in the
// same directory, so the final rename stays within one directory.
FfmpegMediaWriter::FfmpegMediaWriter(std::filesystem::path file, const MediaTracks& tracks)
    : file_(std::move(file)), temporary_(file_.string() + ".part"), tracks_(tracks) {}

// An unfinished writer closes its output before removing it. The error_code form of remove keeps a
// failed removal from throwing out of a destructor.
FfmpegMediaWriter::~FfmpegMediaWriter() {
    if (finished_) return;
    output_.reset();
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
}

Result<std::unique_ptr<MediaWriter>> FfmpegMediaWriter::create(const std::filesystem::path& file,
                                                               const MediaTracks& tracks) {
    quietFfmpeg();
    // Made before the checks so that failure can name the file; plain new, because make_unique
    // cannot reach the private constructor.
    std::unique_ptr<FfmpegMediaWriter> writer(new FfmpegMediaWriter(file, tracks));
    const std::string ext = file.extension().string();
    const char* videoCodec = nullptr;
    const char* soundCodec = nullptr;
    // The comparison is exact, so ".MP4" is refused. A sound-only extension leaves videoCodec
    // null, which the check for a video track below relies on.
    if (ext == ".mp4") {
        videoCodec = "libx264";
        soundCodec = "aac";
    } else if (ext == ".webm") {
        videoCodec = "libvpx-vp9";
        soundCodec = "libopus";
    } else if (ext == ".opus" || ext == ".ogg") {
        soundCodec = "libopus";
    } else {
        return writer->failure("the name must end in .mp4, .webm, .opus or .ogg");
    }
    if (tracks.video() && !videoCodec) return writer->failure("a sound file holds no video");
    // YUV 4:2:0 keeps one colour sample for two by two pixels, so both sides must be even: 640x480
    // passes, 641x480 does not. The frame rate is checked here because it later becomes the
    // denominator of the time base.
    if (tracks.video() &&
        (tracks.width % 2 || tracks.height % 2 || tracks.width > 8192 || tracks.height > 8192 ||
         tracks.framesPerSecond <= 0 || tracks.framesPerSecond > 240))
        return writer->failure("a video of " + std::to_string(tracks.width) + "x" +
                               std::to_string(tracks.height) + " at " +
                               std::to_string(tracks.framesPerSecond) + " frames a second");
    if (!tracks.video() && !tracks.sound) return writer->failure("it would hold nothing");
    // A null codec name tells open to leave that track out.
    auto opened = writer->open(tracks.video() ? videoCodec : nullptr, tracks.sound ? soundCodec : nullptr);
    if (!opened) return opened.error();
    return std::unique_ptr<MediaWriter>(std::move(writer));
}

// The order matters: the header describes the tracks, so both encoders are opened and their
// streams added before it is written. The output file is created after that, so a missing encoder
// is reported without touching the disk.
Result<void> FfmpegMediaWriter::open(const char* videoCodec, const char* soundCodec) {
    // The container is the final name's; the bytes go to the temporary one (faststart reopens it).
    const AVOutputFormat* format = av_guess_format(nullptr, file_.string().c_str(), nullptr);
    if (!format) return failure("no container for its name");
    AVFormatContext* context = nullptr;
    int rc = avformat_alloc_output_context2(&context, format, nullptr, temporary_.c_str());
    if (rc < 0 || !context) return failure(ffmpegError(rc));
    // From here the handle owns the context, and the returns below need no clean-up of their own.
    output_.reset(context);
    // No random stream serials or version strings: the same frames and samples give the same file.
    context->flags |= AVFMT_FLAG_BITEXACT;
    packet_.reset(av_packet_alloc());
    if (!packet_) return failure("out of memory");
    if (videoCodec) {
        auto video = openVideo(videoCodec);
        if (!video) return video;
    }
    if (soundCodec) {
        auto sound = openSound(soundCodec);
        if (!sound) return sound;
    }
    rc = avio_open(&context->pb, temporary_.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) return failure(ffmpegError(rc));
    AVDictionary* options = nullptr;
    // The index first, so a player starts before the whole file is there.
    if (std::strcmp(context->oformat->name, "mp4") == 0) av_dict_set(&options, "movflags", "+faststart", 0);
    // The muxer may replace the streams' time bases here, which is why send rescales. FFmpeg
    // leaves the options it did not use in the dictionary, so it is freed on success and failure
    // alike.
    rc = avformat_write_header(context, &options);
    av_dict_free(&options);
    if (rc < 0) return failure(ffmpegError(rc));
    return {};
}

// Settings go into the codec context before avcodec_open2, which fixes them. The stream's
// parameters are copied after it, because opening the encoder is what fills in the header data the
// container stores.
Result<void> FfmpegMediaWriter::openVideo(const char* codecName) {
    const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
    if (!codec) return failure(std::string("this build has no ") + codecName + " encoder");
    video_.reset(avcodec_alloc_context3(codec));
    videoFrame_.reset(av_frame_alloc());
    if (!video_ || !videoFrame_) return failure("out of memory");
    video_->width = tracks_.width;
    video_->height = tracks_.height;
    // One tick is one frame, so a pts is simply the frame's number: at 30 frames a second, pts 90
    // is shown at 3 seconds.
    video_->time_base = AVRational{1, tracks_.framesPerSecond};
    video_->framerate = AVRational{tracks_.framesPerSecond, 1};
    video_->pix_fmt = AV_PIX_FMT_YUV420P;
    // At most four seconds lie between key frames (120 frames at 30 a second), which bounds how
    // far a player must decode after a seek.
    video_->gop_size = tracks_.framesPerSecond * 4;
    // A fixed thread count: the same run gives the same file.
    video_->thread_count = 2;
    // Some containers keep the codec's headers once, in their own header, instead of in the
    // stream. The encoder has to know this before it is opened.
    if (output_->oformat->flags & AVFMT_GLOBALHEADER) video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    video_->flags |= AV_CODEC_FLAG_BITEXACT;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "crf", std::to_string(tracks_.quality).c_str(), 0);
    if (std::strcmp(codecName, "libx264") == 0) {
        av_dict_set(&options, "preset", "veryfast", 0);
        // No frames held ahead: a recording's memory stays that of a handful of frames.
        av_dict_set(&options, "tune", "zerolatency", 0);
    } else {
        // With a bit rate of zero the VP9 encoder goes by crf alone; any other rate would act as a
        // cap on the quality.
        av_dict_set(&options, "b", "0", 0);
        av_dict_set(&options, "deadline", "good", 0);
        av_dict_set(&options, "cpu-used", "4", 0);
        av_dict_set(&options, "row-mt", "1", 0);
    }
    int rc = avcodec_open2(video_.get(), codec, &options);
    av_dict_free(&options);
    if (rc < 0) return failure(ffmpegError(rc));
    videoStream_ = avformat_new_stream(output_.get(), nullptr);
    if (!videoStream_) return failure("out of memory");
    videoStream_->time_base = video_->time_base;
    rc = avcodec_parameters_from_context(videoStream_->codecpar, video_.get());
    if (rc < 0) return failure(ffmpegError(rc));
    // One frame is allocated here and reused for the whole video; addFrame fills it again each
    // time.
    videoFrame_->format = video_->pix_fmt;
    videoFrame_->width = tracks_.width;
    videoFrame_->height = tracks_.height;
    rc = av_frame_get_buffer(videoFrame_.get(), 0);
    if (rc < 0) return failure(ffmpegError(rc));
    // Both sides have the same size, so this converts the pixel format and scales nothing.
    scaler_.reset(sws_getContext(tracks_.width, tracks_.height, AV_PIX_FMT_RGBA, tracks_.width,
                                 tracks_.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr,
                                 nullptr));
    if (!scaler_) return failure("cannot convert its frames");
    return {};
}

// Follows the steps of openVideo, but allocates no frame buffer: encodeSound does that for each
// block.
Result<void> FfmpegMediaWriter::openSound(const char* codecName) {
    const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
    if (!codec) return failure(std::string("this build has no ") + codecName + " encoder");
    sound_.reset(avcodec_alloc_context3(codec));
    soundFrame_.reset(av_frame_alloc());
    if (!sound_ || !soundFrame_) return failure("out of memory");
    // Mono float samples: planar and packed are the same thing with one channel.
    AVSampleFormat format = AV_SAMPLE_FMT_NONE;
    // Walks the encoder's list of formats up to its end marker. An encoder without a list, or
    // without float, leaves the format unset and is refused below.
    for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_FLTP || *f == AV_SAMPLE_FMT_FLT) format = *f;
    if (format == AV_SAMPLE_FMT_NONE) return failure(std::string(codecName) + " takes no float samples");
    sound_->sample_fmt = format;
    sound_->sample_rate = Sound::kSampleRate;
    sound_->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    sound_->bit_rate = tracks_.soundBitsPerSecond;
    // One tick is one sample, so a pts is the number of samples before it.
    sound_->time_base = AVRational{1, Sound::kSampleRate};
    if (output_->oformat->flags & AVFMT_GLOBALHEADER) sound_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    sound_->flags |= AV_CODEC_FLAG_BITEXACT;
    AVDictionary* options = nullptr;
    // Held near the rate asked for: tones would otherwise take twice the bits of speech.
    if (std::strcmp(codecName, "libopus") == 0) av_dict_set(&options, "vbr", "constrained", 0);
    int rc = avcodec_open2(sound_.get(), codec, &options);
    av_dict_free(&options);
    if (rc < 0) return failure(ffmpegError(rc));
    soundStream_ = avformat_new_stream(output_.get(), nullptr);
    if (!soundStream_) return failure("out of memory");
    soundStream_->time_base = sound_->time_base;
    rc = avcodec_parameters_from_context(soundStream_->codecpar, sound_.get());
    if (rc < 0) return failure(ffmpegError(rc));
    return {};
}

// The caller gives no times: a picture is shown one frame after the one before it. Its size must
// match the track, since the scaler and the frame buffer were made for that size.
Result<void> FfmpegMediaWriter::addFrame(const Picture& frame) {
    if (!video_) return failure("it has no video track");
    if (!frame.wellFormed() || frame.width != tracks_.width || frame.height != tracks_.height)
        return failure("a frame of " + std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                       " in a video of " + std::to_string(tracks_.width) + "x" +
                       std::to_string(tracks_.height));
    // The encoder may still hold a reference to the last picture's buffer. This call gives the
    // frame a buffer of its own in that case, so the pixels being encoded are not overwritten.
    int rc = av_frame_make_writable(videoFrame_.get());
    if (rc < 0) return failure(ffmpegError(rc));
    const std::uint8_t* rows[4] = {frame.rgba.data(), nullptr, nullptr, nullptr};
    // RGBA is a single plane of four bytes a pixel: a width of 640 gives rows of 2560 bytes.
    const int strides[4] = {frame.width * 4, 0, 0, 0};
    sws_scale(scaler_.get(), rows, strides, 0, frame.height, videoFrame_->data, videoFrame_->linesize);
    videoFrame_->pts = framesWritten_++;
    return send(*video_, *videoStream_, videoFrame_.get());
}

// Takes blocks of any length and encodes as many whole codec frames as they fill. With a frame
// size of 1024, adding 1500 samples encodes one frame and leaves 476 in pending_ for the next call
// or for finish.
Result<void> FfmpegMediaWriter::addSamples(std::span<const float> samples) {
    if (!sound_) return failure("it has no sound track");
    pending_.insert(pending_.end(), samples.begin(), samples.end());
    // A frame size of zero means the codec takes any number of samples; they then go in blocks of
    // 1024.
    const int frameSize = sound_->frame_size > 0 ? sound_->frame_size : 1024;
    while (pending_.size() >= static_cast<std::size_t>(frameSize)) {
        auto sent = encodeSound(frameSize);
        if (!sent) return sent;
    }
    return {};
}

// Encodes the first count samples of pending_ and removes them. count must not exceed pending_ or
// the codec's frame size: addSamples passes exactly one frame, finish the shorter rest.
Result<void> FfmpegMediaWriter::encodeSound(int count) {
    AVFrame* frame = soundFrame_.get();
    // Drops the last block's buffer and fields; a new buffer is allocated below, so a block the
    // encoder still refers to stays untouched.
    av_frame_unref(frame);
    const int frameSize = sound_->frame_size > 0 ? sound_->frame_size : count;
    // A short last frame only where the codec allows one; else it is filled with silence.
    const bool shortAllowed = sound_->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
    frame->nb_samples = shortAllowed ? count : frameSize;
    frame->format = sound_->sample_fmt;
    frame->sample_rate = sound_->sample_rate;
    int rc = av_channel_layout_copy(&frame->ch_layout, &sound_->ch_layout);
    if (rc < 0) return failure(ffmpegError(rc));
    rc = av_frame_get_buffer(frame, 0);
    if (rc < 0) return failure(ffmpegError(rc));
    auto* out = reinterpret_cast<float*>(frame->data[0]);
    // The zeros are the padding: 476 samples in a frame of 1024 leave 548 silent ones at the end.
    std::fill(out, out + frame->nb_samples, 0.0f);
    std::copy(pending_.begin(), pending_.begin() + count, out);
    pending_.erase(pending_.begin(), pending_.begin() + count);
    frame->pts = samplesWritten_;
    // Counts the padding too, so the pts stays equal to the samples handed to the encoder.
    samplesWritten_ += frame->nb_samples;
    return send(*sound_, *soundStream_, frame);
}

// One frame in may give no packet or several, so packets are taken until the encoder wants more
// input (EAGAIN) or has been emptied (EOF). A null frame starts that emptying, after which the
// encoder accepts no more frames.
Result<void> FfmpegMediaWriter::send(AVCodecContext& codec, AVStream& stream, const AVFrame* frame) {
    int rc = avcodec_send_frame(&codec, frame);
    if (rc < 0) return failure(ffmpegError(rc));
    for (;;) {
        rc = avcodec_receive_packet(&codec, packet_.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return {};
        if (rc < 0) return failure(ffmpegError(rc));
        // The encoder counts in its own ticks and the container in the stream's: with 1/30 and
        // 1/15360, pts 1 becomes 512.
        av_packet_rescale_ts(packet_.get(), codec.time_base, stream.time_base);
        packet_->stream_index = stream.index;
        rc = av_interleaved_write_frame(output_.get(), packet_.get());  // takes the packet's data
        if (rc < 0) return failure(ffmpegError(rc));
    }
}

// Samples short of a codec frame go in first, then the encoders are flushed, because the trailer
// has to cover the last packets.
Result<void> FfmpegMediaWriter::finish() {
    if (finished_) return failure("it is already finished");
    if (sound_) {
        if (!pending_.empty()) {
            auto last = encodeSound(static_cast<int>(pending_.size()));
            if (!last) return last;
        }
        auto flushed = send(*sound_, *soundStream_, nullptr);
        if (!flushed) return flushed;
    }
    if (video_) {
        auto flushed = send(*video_, *videoStream_, nullptr);
        if (!flushed) return flushed;
    }
    // Must run while pb is still open: it completes the index, and for MP4 also moves it to the
    // front of the file.
    int rc = av_write_trailer(output_.get());
    if (rc < 0) return failure(ffmpegError(rc));
    // Closing writes out what is still buffered, so a failure here, such as a full disk, stops the
    // rename.
    rc = avio_closep(&output_->pb);
    if (rc < 0) return failure(ffmpegError(rc));
    std::error_code ec;
    std::filesystem::rename(temporary_, file_, ec);
    if (ec) return failure(ec.message());
    // Set after the rename, so a failure in any step above still leaves the destructor to delete
    // the temporary file.
    finished_ = true;
    return {};
}

}  // namespace runtime
