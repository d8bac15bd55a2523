#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/core/AnimationClip.h"
#include "platform/core/ClipBinding.h"
#include "platform/core/Component.h"

namespace runtime {

// A plain animation clip on an object: play, stop, is playing. While it plays, its clip moves the
// objects below once a frame on the scaled clock, as an animator's state does; stopped, the pose
// stays where it was.
class LegacyAnimation final : public Component {
public:
    std::shared_ptr<const AnimationClip> clip;

    void play();
    void stop();
    // Until stopped, or until the end of a clip that does not loop.
    bool isPlaying() const;
    // One frame, after the behaviours' Update.
    void advance();

    void awoken() override;
    std::optional<Misplacement> misplaced() const override;

    template <class V>
    void describe(V& v) {
        v.field("clip", clip);
    }

private:
    bool playing_ = false;
    double startedAt_ = 0;
    ClipBinding binding_;
};

}  // namespace runtime
