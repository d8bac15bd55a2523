#pragma once
#include <vector>

#include "platform/core/Ref.h"

namespace runtime {

class Animator;
class LegacyAnimation;

// The world's animators and legacy animations, moved once a frame after Update. Each joins when
// its object first becomes active; those inactive, disabled or gone are passed by.
class Animations {
public:
    void add(Animator& animator);
    void add(LegacyAnimation& animation);
    void advance(double scaledDelta);

private:
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<LegacyAnimation>> legacy_;
};

}  // namespace runtime
