#pragma once

namespace runtime {

// What a written file holds. The file's name chooses the codecs: .mp4 is H.264 with AAC sound,
// .webm VP9 with Opus, .opus or .ogg Opus sound alone.
struct MediaTracks {
    // A video track when width and height are set (both even).
    int width = 0;
    int height = 0;
    int framesPerSecond = 30;
    // The video codec's quality: lower is better and larger (H.264's and VP9's CRF).
    int quality = 23;
    bool sound = true;
    int soundBitsPerSecond = 64000;

    bool video() const { return width > 0 && height > 0; }
};

}  // namespace runtime
