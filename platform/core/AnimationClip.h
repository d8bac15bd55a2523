#pragma once
#include <string>
#include <vector>

#include "platform/core/AnimationCurve.h"

namespace runtime {

// Key frames for objects below an animated object, played by animators' states and by legacy
// animations alike.
struct AnimationClip {
    std::string name;
    double length = 0;  // seconds; a clip that does not loop holds its last pose after it
    bool loop = false;
    std::vector<AnimationCurve> curves;

    // Where in the clip it is `elapsed` seconds after it began.
    double timeAt(double elapsed) const;
};

}  // namespace runtime
