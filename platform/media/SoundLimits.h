#pragma once
#include <cstdint>

namespace runtime {

// How much a sound file from outside may cost before it is refused.
struct SoundLimits {
    double maxSeconds = 600;                 // decoded length
    std::int64_t maxFileBytes = 64LL << 20;  // a file larger than this is not opened
    double decodeSeconds = 10;               // opening and decoding it all
};

}  // namespace runtime
