/*
 * Decodes one whole sound, from a file or from bytes, into mono float samples at
 * Sound::kSampleRate. Both decode calls check the byte size and then share decodeInput, which
 * opens the container, picks its best audio stream and runs packets through the decoder and the
 * resampler into one growing vector. A single deadline spans opening and decoding, and the length
 * limit is checked as samples arrive. A failure on the way returns an error and no partial sound.
 */
#include "platform/media/ffmpeg/FfmpegSoundDecoder.h"

#include "platform/media/ffmpeg/Deadline.h"
#include "platform/media/ffmpeg/FfmpegError.h"
#include "platform/media/ffmpeg/FfmpegHandles.h"
#include "platform/media/ffmpeg/MemoryInput.h"
#include "platform/media/ffmpeg/QuietFfmpeg.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace runtime {

namespace {

// Containers a sound comes in; playlist and concatenation formats are left out, as for films.
constexpr const char* kSoundFormats = "ogg,wav,flac,mp3,mov,mp4,m4a,matroska,webm";

// swr_free wants the pointer's address and also accepts a context that was never initialised.
struct ResamplerFreer {
    void operator()(SwrContext* s) const { swr_free(&s); }
};

// Decodes the sound of one input: the file at `url`, or `memory` when it is given.
Result<Sound> decodeInput(const std::string& name, const std::string& url, MemoryInput* memory,
                          const SoundLimits& limits) {
    const auto failure = [&](const std::string& why) { return Error{"cannot read " + name + ": " + why}; };
    // Declared before the input handle, so it outlives the context that keeps its address.
    Deadline deadline;
    deadline.start(limits.decodeSeconds);
    AVFormatContext* context = avformat_alloc_context();
    if (!context) return failure("out of memory");
    // FFmpeg polls this callback while it waits on input and gives up once it returns non-zero.
    context->interrupt_callback = AVIOInterruptCB{&Deadline::interrupt, &deadline};
    context->max_streams = 16;
    // A pb set before opening marks the input as the caller's: FFmpeg reads through it but does
    // not close it.
    if (memory) context->pb = memory->context();
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kSoundFormats, 0);
    // On failure this frees the context itself, so the handle takes it over only after the check.
    // Owning it earlier would free it twice.
    int rc = avformat_open_input(&context, memory ? nullptr : url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (rc < 0) return failure("it is not a sound this build can read (" + ffmpegError(rc) + ")");
    InputHandle input(context);
    rc = avformat_find_stream_info(context, nullptr);
    if (rc < 0) return failure("it is not a sound this build can read (" + ffmpegError(rc) + ")");
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(context, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) return failure("it holds no sound");

    CodecHandle codec(avcodec_alloc_context3(decoder));
    FrameHandle frame(av_frame_alloc());
    PacketHandle packet(av_packet_alloc());
    if (!codec || !frame || !packet) return failure("out of memory");
    rc = avcodec_parameters_to_context(codec.get(), context->streams[stream]->codecpar);
    if (rc < 0) return failure(ffmpegError(rc));
    codec->thread_count = 1;
    // Has the decoder report damage it detects as an error rather than carry on past it.
    codec->err_recognition |= AV_EF_EXPLODE;
    rc = avcodec_open2(codec.get(), decoder, nullptr);
    if (rc < 0) return failure(ffmpegError(rc));
    // Checked after opening, since a decoder may correct what the container said. The resampler
    // below is built from these values.
    if (codec->sample_rate <= 0 || codec->sample_rate > 384000 || codec->ch_layout.nb_channels <= 0 ||
        codec->ch_layout.nb_channels > 16)
        return failure("its sound has no usable rate or channels");

    SwrContext* made = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    rc = swr_alloc_set_opts2(&made, &mono, AV_SAMPLE_FMT_FLT, Sound::kSampleRate, &codec->ch_layout,
                             codec->sample_fmt, codec->sample_rate, 0, nullptr);
    // Takes whatever was allocated before the result is looked at, so it is freed on failure too.
    // rc is tested first, which keeps swr_init away from a context that was not made.
    std::unique_ptr<SwrContext, ResamplerFreer> resampler(made);
    if (rc < 0 || swr_init(resampler.get()) < 0) return failure("its sound cannot be converted");

    Sound sound;
    // The output has one channel, so seconds times the rate is the number of floats.
    const auto most = static_cast<std::size_t>(limits.maxSeconds * Sound::kSampleRate);
    // Room for the length the file gives (within the limit), so the samples are not copied as
    // they grow; a file that says wrong only costs those copies.
    if (context->duration > 0)
        sound.samples.reserve(
            std::min<std::size_t>(most, static_cast<std::size_t>(static_cast<double>(context->duration) /
                                                                 AV_TIME_BASE * Sound::kSampleRate) +
                                            Sound::kSampleRate / 10));
    const AVSampleFormat format = codec->sample_fmt;
    const int rate = codec->sample_rate;
    const int channels = codec->ch_layout.nb_channels;
    // Resamples one decoded frame onto the end of sound.samples; null instead of a frame fetches
    // what the resampler still holds. The vector is first grown by the most that could come out,
    // then cut back to what did.
    const auto append = [&](const AVFrame* in) -> Result<void> {
        // The resampler was set up for the stream's first description; a frame that differs would
        // be read past its end.
        if (in && (in->format != format || in->sample_rate != rate || in->ch_layout.nb_channels != channels))
            return failure("its sound changes its format part-way");
        const int room = swr_get_out_samples(resampler.get(), in ? in->nb_samples : 0);
        if (room < 0) return failure("its sound cannot be converted");
        const std::size_t at = sound.samples.size();
        // room is an upper bound, so a second of slack keeps a sound just within the limit from
        // being refused. With a limit of 60 seconds, decoding stops once the samples could pass
        // 61; the exact check follows after the loop.
        if (at + static_cast<std::size_t>(room) > most + Sound::kSampleRate)
            return failure("it is longer than " + std::to_string(static_cast<int>(limits.maxSeconds)) +
                           " seconds");
        sound.samples.resize(at + static_cast<std::size_t>(room));
        // Taken after the resize, which may have moved the samples.
        auto* out = reinterpret_cast<std::uint8_t*>(sound.samples.data() + at);
        const int got = swr_convert(resampler.get(), &out, room,
                                    in ? const_cast<const std::uint8_t**>(in->extended_data) : nullptr,
                                    in ? in->nb_samples : 0);
        if (got < 0) return failure("its sound cannot be converted");
        sound.samples.resize(at + static_cast<std::size_t>(got));
        return {};
    };

    bool draining = false;
    for (;;) {
        // Frames are taken out first, and a new packet is read when the decoder asks for one with
        // EAGAIN. That way it has room for each packet it is sent.
        rc = avcodec_receive_frame(codec.get(), frame.get());
        if (rc == 0) {
            auto added = append(frame.get());
            av_frame_unref(frame.get());
            if (!added) return added.error();
            continue;
        }
        if (rc == AVERROR_EOF) break;
        if (rc != AVERROR(EAGAIN)) return failure(ffmpegError(rc));
        // The interrupt callback covers waiting on input; this check covers time spent decoding,
        // once for each packet.
        if (deadline.passed()) return failure("it took too long to decode");
        // After the end of the file nothing more is read.
        rc = draining ? AVERROR_EOF : av_read_frame(context, packet.get());
        if (rc == AVERROR_EOF) {
            draining = true;
            // A null packet tells the decoder that the input is over, so it gives out the frames
            // it held back and then EOF. Telling it again returns EOF, which is accepted.
            rc = avcodec_send_packet(codec.get(), nullptr);
            if (rc < 0 && rc != AVERROR_EOF) return failure(ffmpegError(rc));
            continue;
        }
        // A read stopped by the deadline comes back as an ordinary error, so the deadline is asked
        // which message fits.
        if (rc < 0) return failure(deadline.passed() ? "it took too long to decode" : ffmpegError(rc));
        // Both flags are read before the unref, which resets the packet. Damage in another stream,
        // such as a film's pictures, does not matter here.
        const bool ours = packet->stream_index == stream;
        const bool damaged = packet->flags & AV_PKT_FLAG_CORRUPT;
        rc = ours && !damaged ? avcodec_send_packet(codec.get(), packet.get()) : 0;
        av_packet_unref(packet.get());
        if (ours && damaged) return failure("it is damaged or cut short");
        if (rc < 0) return failure(ffmpegError(rc));
    }
    // Resampling runs slightly behind its input; without this call the last few samples would be
    // missing.
    auto tail = append(nullptr);
    if (!tail) return tail.error();
    // The exact limit, now that the true number of samples is known.
    if (sound.samples.size() > most)
        return failure("it is longer than " + std::to_string(static_cast<int>(limits.maxSeconds)) +
                       " seconds");
    sound.samples.shrink_to_fit();  // a run keeps its sounds: none holds room it grew through
    return sound;
}

Error tooLarge(const std::string& name, const SoundLimits& limits) {
    return Error{"cannot read " + name + ": it is larger than " + std::to_string(limits.maxFileBytes) +
                 " bytes"};
}

}  // namespace

// The size is checked before FFmpeg opens the file, so an oversized one costs no decoding.
Result<Sound> FfmpegSoundDecoder::decode(const std::filesystem::path& file, const SoundLimits& limits) {
    quietFfmpeg();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return Error{"cannot read " + file.string() + ": it is not a file"};
    const auto bytes = std::filesystem::file_size(file, ec);
    if (ec) return Error{"cannot read " + file.string() + ": " + ec.message()};
    if (bytes > static_cast<std::uintmax_t>(limits.maxFileBytes)) return tooLarge(file.string(), limits);
    // The "file:" prefix keeps a name with a colon in it from being taken for another protocol.
    return decodeInput(file.string(), "file:" + file.string(), nullptr, limits);
}

Result<Sound> FfmpegSoundDecoder::decode(std::span<const std::uint8_t> bytes, const std::string& name,
                                         const SoundLimits& limits) {
    quietFfmpeg();
    if (bytes.size() > static_cast<std::uintmax_t>(limits.maxFileBytes)) return tooLarge(name, limits);
    auto memory = MemoryInput::over(bytes);
    if (!memory) return Error{"cannot read " + name + ": " + memory.error().message};
    // memory stays alive in this scope until decodeInput has closed the context that reads through
    // it.
    return decodeInput(name, {}, memory->get(), limits);
}

}  // namespace runtime
