/*
 * Keeps one open film per video player and reads it forward to the frame the player's time calls
 * for. A call to frame opens the film if the clip's name has changed, works out the wanted index,
 * then reads until that index is reached. Between calls the entry holds the reader, the index
 * reached and the last picture kept.
 */
#include "platform/media/FilmFrames.h"

#include <cmath>

#include "platform/core/VideoPlayer.h"
#include "platform/media/ClipFile.h"

namespace runtime {

FilmFrames::FilmFrames(const MediaCodecs& codecs, std::filesystem::path folder, Complaint complain)
    : codecs_(codecs), folder_(std::move(folder)), complain_(std::move(complain)) {}

FilmFrames::~FilmFrames() = default;

bool FilmFrames::open(Playing& playing, const VideoClip& clip) {
    VideoLimits limits;
    limits.maxSide = kMaxSide;
    playing.clip = clip.name;
    playing.shown = -1;
    playing.picture.reset();
    playing.reader.reset();
    // Set until the very end, so that both early returns leave the entry failed and frame does not
    // retry or complain again while the clip keeps its name.
    playing.failed = true;
    Result<std::unique_ptr<VideoReader>> reader = Error{};
    if (clip.data) {
        reader = codecs_.openVideoBytes(clip.data, "the film a bundle carries for " + clip.name, limits);
    } else {
        const auto file = clipFile(folder_, clip.name, ".mp4");
        if (!file) {
            complain_("no film for the clip \"" + clip.name + "\": its name leaves the films' folder");
            return false;
        }
        reader = codecs_.openVideoFile(*file, limits);
    }
    if (!reader) {
        // Said once; the screen stays dark.
        complain_(reader.error().message);
        return false;
    }
    playing.reader = std::move(*reader);
    playing.failed = false;
    return true;
}

std::shared_ptr<const Picture> FilmFrames::frame(const VideoPlayer& player) {
    if (!player.clip) return nullptr;
    Playing& playing = players_[&player];
    if (playing.clip != player.clip->name) {
        if (!open(playing, *player.clip)) return nullptr;
    }
    if (playing.failed) return nullptr;
    if (!player.isPlaying() && player.time() == 0) return nullptr;  // stopped: nothing on the screen
    const double fps = playing.reader->framesPerSecond() > 0 ? playing.reader->framesPerSecond() : 30;
    // The small addition keeps rounding error from showing a frame late: 28.9999999 gives 29, not
    // 28.
    auto wanted = static_cast<std::int64_t>(std::floor(player.time() * fps + 1e-6));
    // Readers only go forward, so going back from frame 40 to 10 reopens the film and reads 11
    // frames from its start.
    if (wanted < playing.shown && !open(playing, *player.clip)) return nullptr;
    while (playing.shown < wanted) {
        auto next = playing.reader->next();
        if (!next) {
            complain_(next.error().message);
            playing.failed = true;
            // This call still returns the last picture; later ones return null at the failed
            // check.
            return playing.picture;
        }
        if (!*next) break;  // past the last frame: it stays on the screen
        ++playing.shown;
        if (playing.shown == wanted) playing.picture = std::make_shared<const Picture>(std::move(**next));
    }
    return playing.picture;
}

}  // namespace runtime
