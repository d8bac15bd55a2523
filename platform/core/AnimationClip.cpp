/*
 * Folds elapsed seconds into a looping clip: 5 in a 2-second loop gives 1.
 */
#include "platform/core/AnimationClip.h"

#include <cmath>

namespace runtime {

double AnimationClip::timeAt(double elapsed) const {
    // With a length of 0, fmod would return NaN.
    if (!loop || length <= 0) return elapsed;
    return std::fmod(elapsed, length);
}

}  // namespace runtime
