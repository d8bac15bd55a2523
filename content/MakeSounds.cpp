// Makes the app's sounds in assets/ (most in assets/audio/): narrations spoken by espeak-ng from the texts in
// content/sounds/narrations.json, and tunes and effects played from the notes in
// content/sounds/tunes.json. Each comes out exactly as long as its entry says (the scenes declare
// the same lengths), as mono Opus, under the clip's name. The sounds in assets/ were made with this
// program:
//   tarvena_sound_maker content/sounds assets
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "platform/media/Sound.h"
#include "platform/media/ffmpeg/FfmpegMediaWriter.h"
#include "platform/media/ffmpeg/FfmpegSoundDecoder.h"

namespace {

using runtime::Sound;
constexpr double kRate = Sound::kSampleRate;

// Start times and lengths both go through this rounding, so a value that floating point leaves a
// hair under a whole sample does not lose one. The argument must not be negative, as the result is
// unsigned.
std::size_t samplesOf(double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * kRate));
}

// ---- Tunes -------------------------------------------------------------------------------------

struct Note {
    double frequency = 0;  // 0 is a rest
    double beats = 0;
};

// Reads a letter, an optional '#' or 'b', and an octave: "A4" gives 12 * (4 + 1) + 9 = 69 and so
// 440 Hz, "Bb3" gives 58 and about 233 Hz. A letter outside A to G or a missing octave throws, and
// main() reports it.
double frequencyOf(const std::string& name) {
    static const std::map<char, int> steps{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                           {'G', 7}, {'A', 9}, {'B', 11}};
    int step = steps.at(name.at(0));
    std::size_t at = 1;
    if (at < name.size() && name[at] == '#') step += 1, ++at;
    if (at < name.size() && name[at] == 'b') step -= 1, ++at;
    // An octave runs from C to B, so a sharp or flat may cross into the next one: "B#3" is 12 * 4
    // + 12 = 60, the same note as "C4".
    const int midi = 12 * (std::stoi(name.substr(at)) + 1) + step;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<Note> parseNotes(const std::string& text) {
    std::vector<Note> notes;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        const auto colon = word.find(':');
        const std::string pitch = word.substr(0, colon);
        notes.push_back({pitch == "R" ? 0 : frequencyOf(pitch), std::stod(word.substr(colon + 1))});
    }
    return notes;
}

// One note of an instrument: its samples from its start, tail included.
std::vector<float> play(const std::string& instrument, double frequency, double seconds) {
    struct Partial {
        double ratio, gain;
    };
    std::vector<Partial> partials;
    // Decay is the rate of an exponential fall per second; attack and tail are in seconds. The
    // short default attack keeps a note from starting with a click.
    double decay = 0, attack = 0.005, tail = 0;
    bool sustained = false;
    if (instrument == "bell") {
        partials = {{1, 1}, {2, 0.5}, {3.01, 0.25}, {4.2, 0.12}};
        decay = 2.5, tail = 1.2;
    } else if (instrument == "pluck") {
        for (int n = 1; n <= 6; ++n) partials.push_back({double(n), 1.0 / n});
        decay = 5, tail = 0.3;
    } else if (instrument == "piano") {
        partials = {{1, 1}, {2, 0.45}, {3, 0.2}, {4, 0.1}, {5.01, 0.05}};
        decay = 1.6, tail = 0.8;
    } else if (instrument == "pad") {
        // The partial at 1.003 beats against the one at 1: on a 440 Hz note they lie 1.32 Hz
        // apart, heard as a slow swell.
        partials = {{1, 1}, {2, 0.4}, {3, 0.2}, {1.003, 0.6}};
        attack = 0.3, tail = 0.6, sustained = true;
    } else if (instrument == "bass") {
        partials = {{1, 1}, {2, 0.3}};
        decay = 2, attack = 0.01, tail = 0.2;
    } else {
        throw std::runtime_error("unknown instrument " + instrument);
    }
    // The buffer is longer than the note by its tail, so in tune() the end of a note rings on
    // under the next one.
    std::vector<float> out(samplesOf(seconds + tail));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = i / kRate;
        double envelope = std::min(1.0, t / attack);
        if (sustained) {
            if (t > seconds) envelope *= std::max(0.0, 1 - (t - seconds) / tail);
        } else {
            envelope *= std::exp(-decay * t);
            // The exponential does not reach zero by itself; this factor brings it there by the
            // end of the buffer, where a sudden cut would click.
            if (t > seconds) envelope *= std::max(0.0, 1 - (t - seconds) / tail);
        }
        double v = 0;
        for (const auto& p : partials) v += p.gain * std::sin(2 * std::numbers::pi * frequency * p.ratio * t);
        out[i] = static_cast<float>(envelope * v);
    }
    return out;
}

void normalise(std::vector<float>& samples, float peak) {
    float most = 0;
    for (float s : samples) most = std::max(most, std::fabs(s));
    // Silence has no peak to scale by, and dividing by it would fill the samples with NaN.
    if (most > 0)
        for (float& s : samples) s *= peak / most;
}

std::vector<float> tune(const nlohmann::json& entry) {
    const double length = entry.at("length");
    const double beat = 60.0 / entry.at("tempo").get<double>();
    std::vector<float> mix(samplesOf(length));
    for (const auto& voice : entry.at("voices")) {
        const auto notes = parseNotes(voice.at("notes"));
        const double gain = voice.at("gain");
        // The voice's notes again and again until the clip is full.
        double at = 0;
        for (std::size_t n = 0; at < length; n = (n + 1) % notes.size()) {
            const Note& note = notes[n];
            if (note.frequency > 0) {
                const auto sound = play(voice.at("instrument"), note.frequency, note.beats * beat);
                const std::size_t from = samplesOf(at);
                // A note or tail that runs past the clip is cut here, which keeps the mix at its
                // exact length.
                for (std::size_t i = 0; i < sound.size() && from + i < mix.size(); ++i)
                    mix[from + i] += static_cast<float>(gain) * sound[i];
            }
            // Moves on by the note without its tail. The time is kept in seconds and turned into
            // samples afresh for each note, so rounding does not add up over a long tune.
            at += note.beats * beat;
        }
    }
    const double fade = entry.at("fade");
    for (std::size_t i = 0; i < mix.size(); ++i) {
        // At least one sample is left here, so a fade of 0 changes nothing. With a fade of 2 s, a
        // sample 1 s from the end is halved.
        const double left = (mix.size() - i) / kRate;
        if (left < fade) mix[i] *= static_cast<float>(left / fade);
    }
    // The voices are summed without a limit and may go beyond 1, so the level is set last, once
    // the fade has been applied.
    normalise(mix, 0.7f);
    return mix;
}

// ---- Narrations --------------------------------------------------------------------------------

constexpr double kLead = 0.25;  // silence before the voice
constexpr double kRest = 0.6;   // and at least this much after it

// The voice speaking the text at a speed in words per minute, leading and trailing quiet cut.
std::vector<float> speak(const std::string& voice, const std::string& text, int speed,
                         const std::filesystem::path& scratch) {
    // Each call overwrites the same file; that works because the samples are decoded into memory
    // before the call returns.
    const std::string wav = (scratch / "speech.wav").string();
    const std::string speedText = std::to_string(speed);
    // The text goes as one argument with no shell in between, so quotes and spaces in it need no
    // escaping. The null pointer ends the list.
    std::vector<const char*> args{"espeak-ng", "-v",        voice.c_str(), "-s",   speedText.c_str(),
                                  "-w",        wav.c_str(), text.c_str(),  nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, const_cast<char* const*>(args.data()), environ) !=
        0)
        throw std::runtime_error("cannot run espeak-ng");
    int status = 0;
    // The WAV file is complete once the child has ended, so decoding has to wait for it.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("espeak-ng failed");
    auto decoded = runtime::FfmpegSoundDecoder::decode(wav, runtime::SoundLimits{});
    if (!decoded) throw std::runtime_error(decoded.error().message);
    auto& s = decoded->samples;
    const auto loud = [](float v) { return std::fabs(v) > 0.01f; };
    const auto first = std::find_if(s.begin(), s.end(), loud);
    // The base() of a reverse iterator points one past the last loud sample, so the range includes
    // it. If nothing is loud, `first` is the end and `last` the beginning, and the result is
    // empty.
    const auto last = std::find_if(s.rbegin(), s.rend(), loud).base();
    return first < last ? std::vector<float>(first, last) : std::vector<float>();
}

std::vector<float> narration(const nlohmann::json& entry, const std::filesystem::path& scratch) {
    const double length = entry.at("length");
    const double room = length - kLead - kRest;
    // Spoken once, then again at the speed that fills nine tenths of the room.
    int speed = 160;
    auto voice = speak(entry.at("voice"), entry.at("text"), speed, scratch);
    const double first = voice.size() / kRate;
    // Speaking time goes roughly as one over the speed. A 10 s clip has 9.15 s of room; if the
    // first pass took 12 s, 160 * 12 / 8.235 gives 233 words a minute. The clamp can leave a long
    // text over its room, which the check below catches.
    speed = std::clamp(static_cast<int>(speed * first / (0.9 * room)), 80, 320);
    voice = speak(entry.at("voice"), entry.at("text"), speed, scratch);
    // Fails instead of cutting the text short. Passing it also means that the copy below fits,
    // with about kRest left free at the end of the clip.
    if (voice.size() / kRate > room)
        throw std::runtime_error(entry.at("clip").get<std::string>() + ": the text is too long for its clip");
    normalise(voice, 0.8f);
    std::vector<float> clip(samplesOf(length));
    std::copy(voice.begin(), voice.end(), clip.begin() + static_cast<std::ptrdiff_t>(samplesOf(kLead)));
    std::printf("%s: spoken at %d words a minute, %.1f s of %.1f s\n",
                entry.at("clip").get<std::string>().c_str(), speed, voice.size() / kRate, length);
    return clip;
}

// ---- Files -------------------------------------------------------------------------------------

void write(const std::filesystem::path& file, const std::vector<float>& samples, int bitsPerSecond) {
    runtime::MediaTracks tracks;
    tracks.soundBitsPerSecond = bitsPerSecond;
    auto writer = runtime::FfmpegMediaWriter::create(file, tracks);
    if (!writer) throw std::runtime_error(writer.error().message);
    auto added = (*writer)->addSamples(samples);
    if (!added) throw std::runtime_error(added.error().message);
    auto done = (*writer)->finish();
    if (!done) throw std::runtime_error(done.error().message);
}

nlohmann::json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return nlohmann::json::parse(in);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tarvena_sound_maker SOURCES_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    try {
        const std::filesystem::path sources = argv[1], out = argv[2];
        std::filesystem::create_directories(out / "audio");
        // The process id keeps two runs at once from overwriting each other's speech.wav.
        const auto scratch =
            std::filesystem::temp_directory_path() / ("tarvena-sounds-" + std::to_string(getpid()));
        std::filesystem::create_directories(scratch);
        for (const auto& entry : readJson(sources / "narrations.json"))
            write(out / (entry.at("clip").get<std::string>() + ".opus"), narration(entry, scratch), 20000);
        std::filesystem::remove_all(scratch);
        for (const auto& entry : readJson(sources / "tunes.json")) {
            write(out / (entry.at("clip").get<std::string>() + ".opus"), tune(entry), 24000);
            std::printf("%s: %.1f s of notes\n", entry.at("clip").get<std::string>().c_str(),
                        entry.at("length").get<double>());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvena_sound_maker: %s\n", e.what());
        return 1;
    }
    return 0;
}
