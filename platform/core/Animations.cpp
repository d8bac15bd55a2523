/*
 * Moves the world's animations on by one frame: animators first, by the scaled delta, then legacy
 * animations, which are handed no delta. An entry that is only disabled or inactive stays listed,
 * so it carries on once it is back.
 */
#include "platform/core/Animations.h"

#include "platform/core/Animator.h"
#include "platform/core/LegacyAnimation.h"
#include "platform/core/SceneObject.h"

namespace runtime {

void Animations::add(Animator& animator) {
    animators_.emplace_back(&animator);
}

void Animations::add(LegacyAnimation& animation) {
    legacy_.emplace_back(&animation);
}

void Animations::advance(double scaledDelta) {
    // Erasing comes before the loops and not inside them, so an index never skips an entry.
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
    std::erase_if(legacy_, [](const Ref<LegacyAnimation>& a) { return !a; });
    // By index: a clip that activates an object may wake animations that join the lists meanwhile.
    for (std::size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i].get();
        if (a && a->enabled() && a->object().activeInHierarchy()) a->advance(scaledDelta);
    }
    for (std::size_t i = 0; i < legacy_.size(); ++i) {
        LegacyAnimation* a = legacy_[i].get();
        if (a && a->enabled() && a->object().activeInHierarchy()) a->advance();
    }
}

}  // namespace runtime
