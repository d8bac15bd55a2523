/*
 * Opens a video from a file, from bytes or from a camera and hands out its frames one at a time as
 * RGBA pictures. The three openers do their own checks and options and then share open, which
 * prepares the container and the decoder. Each next runs decodeNext, which feeds packets to the
 * decoder until a frame comes out, and convert copies that frame into a Picture. limits_ bounds
 * sizes, frame count and waiting times, and live_ relaxes what a camera cannot promise. After the
 * end or an error, next returns empty.
 */
#include "platform/media/ffmpeg/FfmpegVideoReader.h"

#include <dlfcn.h>

#include <string>
#include <thread>

#include "platform/media/ffmpeg/FfmpegError.h"
#include "platform/media/ffmpeg/QuietFfmpeg.h"

extern "C" {
#include <libavdevice/version.h>
#include <libavutil/opt.h>
}

namespace runtime {

namespace {

// Containers a camera recording or a film comes in. Playlist and concatenation formats are left
// out: their text names other files to open.
constexpr const char* kFileFormats =
    "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mpegts,ivf,h264,hevc,mjpeg,yuv4mpegpipe";

// Owns the options across an open. avformat_open_input swaps the entries for the ones it did not
// use, so the destructor frees whatever is there by then.
struct Dictionary {
    AVDictionary* entries = nullptr;
    ~Dictionary() { av_dict_free(&entries); }
    void set(const char* key, const std::string& value) { av_dict_set(&entries, key, value.c_str(), 0); }
};

std::string notAVideo(int code) {
    return "it is not a video this build can read (" + ffmpegError(code) + ")";
}

}  // namespace

FfmpegVideoReader::FfmpegVideoReader(std::string name, const VideoLimits& limits, bool live)
    : name_(std::move(name)), limits_(limits), live_(live) {}

Result<std::unique_ptr<VideoReader>> FfmpegVideoReader::openFile(const std::filesystem::path& file,
                                                                 const VideoLimits& limits) {
    std::unique_ptr<FfmpegVideoReader> reader(new FfmpegVideoReader(file.string(), limits, false));
    std::error_code ec;
    // Directories, pipes and missing files stop here, before their size is asked for.
    if (!std::filesystem::is_regular_file(file, ec)) return reader->failure("it is not a file");
    const auto bytes = std::filesystem::file_size(file, ec);
    if (ec) return reader->failure(ec.message());
    if (bytes > static_cast<std::uintmax_t>(limits.maxFileBytes))
        return reader->failure("it is larger than " + std::to_string(limits.maxFileBytes) + " bytes");
    Dictionary options;
    options.set("protocol_whitelist", "file");
    options.set("format_whitelist", kFileFormats);
    // With the "file:" prefix, a colon in the name is not read as a protocol.
    auto opened = reader->open("file:" + file.string(), nullptr, &options.entries);
    if (!opened) return opened.error();
    return std::unique_ptr<VideoReader>(std::move(reader));
}

Result<std::unique_ptr<VideoReader>> FfmpegVideoReader::openBytes(
    std::shared_ptr<const std::vector<std::uint8_t>> bytes, const std::string& name,
    const VideoLimits& limits) {
    std::unique_ptr<FfmpegVideoReader> reader(new FfmpegVideoReader(name, limits, false));
    if (!bytes) return reader->failure("it has no bytes");
    if (bytes->size() > static_cast<std::uint64_t>(limits.maxFileBytes))
        return reader->failure("it is larger than " + std::to_string(limits.maxFileBytes) + " bytes");
    auto memory = MemoryInput::over(*bytes);
    if (!memory) return reader->failure(memory.error().message);
    // The reader keeps the bytes and their input, because next goes on reading long after this
    // call returns. Moving the shared_ptr leaves the vector itself in place, so what MemoryInput
    // was given stays where it was.
    reader->bytes_ = std::move(bytes);
    reader->memory_ = std::move(*memory);
    Dictionary options;
    options.set("protocol_whitelist", "file");
    options.set("format_whitelist", kFileFormats);
    // The URL is empty because open passes FFmpeg none when memory_ is set.
    auto opened = reader->open({}, nullptr, &options.entries);
    if (!opened) return opened.error();
    return std::unique_ptr<VideoReader>(std::move(reader));
}

Result<std::unique_ptr<VideoReader>> FfmpegVideoReader::openDevice(const std::string& device,
                                                                   const VideoDeviceMode& mode,
                                                                   const VideoLimits& limits) {
    std::unique_ptr<FfmpegVideoReader> reader(new FfmpegVideoReader(device, limits, true));
    // The device inputs come with libraries of their own that a run reading files never needs: read
    // the first time a device is opened, and kept for the rest of the run.
    static const bool registered = [] {
        // Runs once in the process, and its result is kept: if the library is missing, later calls
        // fail at once without another try. The name carries the major version of the headers
        // compiled against, so a library with a different interface is not picked up.
        const std::string library = "libavdevice.so." + std::to_string(LIBAVDEVICE_VERSION_MAJOR);
        // The handle is not closed, since the inputs it registers are code inside that library.
        void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        auto* registerAll =
            handle ? reinterpret_cast<void (*)()>(dlsym(handle, "avdevice_register_all")) : nullptr;
        if (registerAll) registerAll();
        return registerAll != nullptr;
    }();
    if (!registered) return reader->failure("this build has no video device input (libavdevice)");
    const AVInputFormat* v4l2 = av_find_input_format("video4linux2");
    if (!v4l2) return reader->failure("this build has no video device input");
    Dictionary options;
    // A width, height or rate of zero is not passed on, which leaves the choice to the device
    // input.
    if (mode.width > 0 && mode.height > 0)
        options.set("video_size", std::to_string(mode.width) + "x" + std::to_string(mode.height));
    if (mode.framesPerSecond > 0) options.set("framerate", std::to_string(mode.framesPerSecond));
    auto opened = reader->open(device, v4l2, &options.entries);
    if (!opened) return opened.error();
    return std::unique_ptr<VideoReader>(std::move(reader));
}

// Expects memory_ and live_ to be settled already. On success the reader has its stream, decoder,
// frame rate and declared length, ready for next; one deadline covers opening and probing
// together.
Result<void> FfmpegVideoReader::open(const std::string& url, const AVInputFormat* format,
                                     AVDictionary** options) {
    quietFfmpeg();
    deadline_.start(limits_.openSeconds);
    AVFormatContext* context = avformat_alloc_context();
    if (!context) return failure("out of memory");
    // The context keeps this address for as long as it lives, so the deadline is a field of the
    // reader and next can restart it for each frame.
    context->interrupt_callback = AVIOInterruptCB{&Deadline::interrupt, &deadline_};
    context->max_streams = 16;
    // A live camera is read without blocking, so a camera that stops sending is noticed.
    if (live_) context->flags |= AVFMT_FLAG_NONBLOCK;
    if (memory_) context->pb = memory_->context();
    // Frees context on failure (an input of ours stays ours).
    int rc = avformat_open_input(&context, memory_ ? nullptr : url.c_str(), format, options);
    // Running out of time reaches here as a plain error code; asking the deadline tells a slow
    // input from an unreadable one.
    if (rc < 0) return failure(deadline_.passed() ? "it took too long to open" : notAVideo(rc));
    input_.reset(context);
    rc = avformat_find_stream_info(context, nullptr);
    if (rc < 0) return failure(deadline_.passed() ? "it took too long to open" : notAVideo(rc));

    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_ < 0 || !decoder)
        return failure(stream_ == AVERROR_DECODER_NOT_FOUND ? "no decoder for its video"
                                                            : "it holds no video");
    AVStream* stream = context->streams[stream_];
    const AVCodecParameters* parameters = stream->codecpar;
    // This is the size the container claims, checked before a decoder is set up. Frames may turn
    // out different, so convert checks them again.
    width_ = parameters->width;
    height_ = parameters->height;
    if (width_ <= 0 || height_ <= 0) return failure("its video has no size");
    if (width_ > limits_.maxSide || height_ > limits_.maxSide)
        return failure("its frames are larger than " + std::to_string(limits_.maxSide) + " pixels a side");

    codec_.reset(avcodec_alloc_context3(decoder));
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (!codec_ || !frame_ || !packet_) return failure("out of memory");
    rc = avcodec_parameters_to_context(codec_.get(), parameters);
    if (rc < 0) return failure(ffmpegError(rc));
    codec_->thread_count = 1;
    // Makes the decoder refuse an oversized frame itself. With a maxSide of 4096 that is
    // 16,777,216 pixels, which a frame of 8192x2048 would still meet, so convert checks the sides
    // as well. The cast comes first so that the product is worked out in 64 bits.
    codec_->max_pixels = static_cast<std::int64_t>(limits_.maxSide) * limits_.maxSide;
    // A damaged file is an error rather than frames patched up from what was left.
    if (!live_) codec_->err_recognition |= AV_EF_EXPLODE;
    rc = avcodec_open2(codec_.get(), decoder, nullptr);
    if (rc < 0) return failure(ffmpegError(rc));

    const AVRational rate = av_guess_frame_rate(context, stream, nullptr);
    const double fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    // 30000/1001 gives about 29.97. A missing rate, or one of 1000 and more, becomes 0.
    fps_ = fps > 0 && fps < 1000 ? fps : 0;
    // Zero when the container gives no count, and for a camera; it turns off the check for a
    // missing end in decodeNext.
    declaredFrames_ = live_ ? 0 : std::max<std::int64_t>(stream->nb_frames, 0);
    return {};
}

// The deadline starts again with each call, so time the caller spends between frames does not
// count. An error is returned once; calls after it find finished_ set and get an empty result.
Result<std::optional<Picture>> FfmpegVideoReader::next() {
    if (finished_) return std::optional<Picture>();
    deadline_.start(limits_.frameSeconds);
    auto frame = decodeNext();
    if (!frame || !*frame) finished_ = true;
    return frame;
}

// Asks the decoder for a frame first and reads another packet only when it answers EAGAIN. A
// packet may give no frame at once, so the loop can go round several times for one picture.
Result<std::optional<Picture>> FfmpegVideoReader::decodeNext() {
    const std::string frameName = "frame " + std::to_string(framesRead_ + 1);
    for (;;) {
        int rc = avcodec_receive_frame(codec_.get(), frame_.get());
        if (rc == 0) {
            const bool damaged = (frame_->flags & AV_FRAME_FLAG_CORRUPT) || frame_->decode_error_flags;
            auto picture = damaged ? Result<Picture>(failure(frameName + " is damaged")) : convert(*frame_);
            // convert has copied the pixels by now, so the frame is released before the result is
            // looked at, on success and failure alike.
            av_frame_unref(frame_.get());
            if (!picture) return picture.error();
            // With a limit of 100, the hundredth frame is still returned and the next one is an
            // error.
            if (++framesRead_ > limits_.maxFrames)
                return failure("it holds more than " + std::to_string(limits_.maxFrames) + " frames");
            return std::optional<Picture>(std::move(*picture));
        }
        if (rc == AVERROR_EOF) {
            // Catches a file that was cut short but still reads cleanly: 97 frames out of a
            // declared 100 is an error, not an early end.
            if (declaredFrames_ > 0 && framesRead_ < declaredFrames_)
                return failure("it ends after " + std::to_string(framesRead_) + " of its " +
                               std::to_string(declaredFrames_) + " frames");
            return std::optional<Picture>();
        }
        if (rc != AVERROR(EAGAIN)) return failure(frameName + ": " + ffmpegError(rc));
        if (draining_) return std::optional<Picture>();
        // Checked before each read, because a camera's reads return at once and would otherwise
        // repeat without end.
        if (deadline_.passed()) return failure(frameName + " took too long to come");

        rc = av_read_frame(input_.get(), packet_.get());
        if (rc == AVERROR(EAGAIN)) {  // a live camera with no new picture yet
            // The short sleep keeps the wait from using a whole core; the deadline above ends it
            // if no picture comes.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        if (rc == AVERROR_EOF) {
            draining_ = true;
            // A null packet makes the decoder give out frames it was holding back for reordering,
            // and then EOF.
            rc = avcodec_send_packet(codec_.get(), nullptr);
            if (rc < 0) return failure(ffmpegError(rc));
            continue;
        }
        if (rc < 0)
            return failure(deadline_.passed() ? frameName + " took too long to come" : ffmpegError(rc));
        // The packet is looked at before the unref clears it. Packets of other streams are
        // dropped, damaged or not.
        const bool ours = packet_->stream_index == stream_;
        const bool damaged = packet_->flags & AV_PKT_FLAG_CORRUPT;
        rc = ours && !damaged ? avcodec_send_packet(codec_.get(), packet_.get()) : 0;
        av_packet_unref(packet_.get());
        if (ours && damaged) return failure(frameName + " is damaged or cut short");
        if (rc < 0) return failure(frameName + ": " + ffmpegError(rc));
    }
}

// Works from the frame's own size and format, which can change within a stream. The returned
// Picture owns its pixels, so it stays valid after the decoder reuses the frame.
Result<Picture> FfmpegVideoReader::convert(const AVFrame& frame) {
    if (frame.width <= 0 || frame.height <= 0 || frame.width > limits_.maxSide ||
        frame.height > limits_.maxSide)
        return failure("a frame of " + std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                       " pixels");
    // The call returns the old scaler if it still fits, or frees it and makes a new one. Ownership
    // is therefore released to it first and the result taken back; otherwise the old one could be
    // freed twice.
    scaler_.reset(sws_getCachedContext(scaler_.release(), frame.width, frame.height,
                                       static_cast<AVPixelFormat>(frame.format), frame.width, frame.height,
                                       AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!scaler_) return failure("its pixel format cannot be converted");
    // Four bytes a pixel without padding between rows: 1920x1080 takes 8,294,400 bytes. The cast
    // makes the whole product a size_t.
    Picture picture{frame.width, frame.height,
                    std::vector<std::uint8_t>(static_cast<std::size_t>(frame.width) * frame.height * 4)};
    std::uint8_t* rows[4] = {picture.rgba.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {frame.width * 4, 0, 0, 0};
    const int done = sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, rows, strides);
    // sws_scale returns the number of rows it wrote; fewer would leave the rest of the picture at
    // zero.
    if (done != frame.height) return failure("a frame could not be converted");
    return picture;
}

}  // namespace runtime
