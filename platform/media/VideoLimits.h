#pragma once
#include <cstdint>

namespace runtime {

// How much a video from outside may cost before it is refused: the reader stops with an error
// rather than grow without end or wait for good.
struct VideoLimits {
    int maxSide = 4096;                     // widest or tallest frame
    std::int64_t maxFrames = 100000;        // frames read in all
    std::int64_t maxFileBytes = 2LL << 30;  // a file larger than this is not opened
    double openSeconds = 10;                // opening and probing the file or device
    double frameSeconds = 5;                // reading and decoding one frame
};

}  // namespace runtime
