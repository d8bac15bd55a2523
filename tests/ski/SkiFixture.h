#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/core/SceneObject.h"
#include "platform/core/Ui.h"
#include "platform/core/World.h"
#include "ski/EsquiManager.h"
#include "ski/Respawn.h"
#include "ski/SkiMovement.h"
#include "tests/app/AppFixture.h"

namespace tarvena::testing {

// The ski scene as shipped, in the app as launched, at 60 frames a second.
class SkiFixture : public AppFixture {
protected:
    void launchSki() { launch(std::string("SkiScene")); }
    // The countdown from a press of the start button, up to the first frame of the run.
    void startRun() {
        click("BotonStart");
        run(4.0);
        ASSERT_TRUE(manager().playing);
    }

    EsquiManager& manager() { return *component<EsquiManager>("EsquiManager"); }
    SkiMovement& skier() { return *component<SkiMovement>("EsquiadorAvance"); }
    Respawn& marker() { return *component<Respawn>("Respawn"); }
    runtime::Transform& placeOf(const std::string& object) {
        return world().findIncludingInactive(object)->transform();
    }
    std::string text(const std::string& object) { return component<runtime::Text>(object)->text(); }
    bool active(const std::string& object) {
        return world().findIncludingInactive(object)->activeInHierarchy();
    }
    void click(const std::string& button) { component<runtime::Button>(button)->click(); }
    // Puts the skier somewhere on the course, facing down it, as a respawn would.
    void placeSkier(const glm::vec3& at) {
        placeOf("EsquiadorAvance").setPosition(at);
        placeOf("EsquiadorAvance").setRotation(runtime::Transform::worldTurn({0, 180, 0}));
    }
    // Runs frame by frame until `done` holds, at most `seconds`; whether it came to hold.
    template <class Done>
    bool runUntilThat(Done done, double seconds) {
        const double end = now() + seconds;
        while (now() < end) {
            world().frame(frameLength);
            if (done()) return true;
        }
        return false;
    }
};

}  // namespace tarvena::testing
