#pragma once
#include <string>

#include "platform/core/Animator.h"
#include "platform/core/AudioSource.h"
#include "platform/core/SceneFile.h"
#include "platform/core/VideoPlayer.h"
#include "tests/ar/ContentWorld.h"
#include "tests/support/ResultOf.h"

namespace tarvena::testing {

// The main AR scene as shipped, in the build that carries all content (nothing to download).
class ShippedScene : public ContentWorld {
protected:
    static nlohmann::json shippedScene() {
        return valueOf(runtime::readSceneFile(std::string(TARVENA_SOURCE_DIR) +
                                              "/scenes/01_PrincipalRA.offline.scene.json"));
    }
    void launchShipped(const std::function<void(runtime::World&)>& beforeStart = {}) {
        launch(shippedScene(), {}, beforeStart);
    }
    bool playing(const std::string& name) {
        auto* s = component<runtime::AudioSource>(name);
        return s && s->isPlaying();
    }
    bool filmPlaying(const std::string& name) {
        auto* v = component<runtime::VideoPlayer>(name);
        return v && v->isPlaying();
    }
    bool shown(const std::string& name, const char* param) {
        auto* a = component<runtime::Animator>(name);
        return a && a->getBool(param);
    }
    // Frames until `clock` passes `seconds`; false if it never does within a bound.
    template <class Clock>
    bool runUntil(Clock clock, double seconds) {
        for (int i = 0; i < 200000 && clock() < seconds; ++i) world().frame(frameLength);
        return clock() >= seconds;
    }
};

}  // namespace tarvena::testing
