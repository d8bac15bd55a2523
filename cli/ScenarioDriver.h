#pragma once
#include <cstddef>
#include <vector>

#include "cli/Scenario.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace tarvena {

// Feeds a scenario's commands to the world: each at the first frame whose time is at or past
// it, before Update, in file order.
class ScenarioDriver {
public:
    explicit ScenarioDriver(const Scenario& scenario) : scenario_(scenario) {}

    // Installs the world's input hook.
    void attach(runtime::World& world);
    // The length the next frame must have when a `step` asked for one; 0 otherwise.
    double takeStep();
    // A command from a live session (the window), applied at the next frame after the scenario's
    // own, the same way; given `on`, to that very object rather than the first active one of the
    // command's name (a click reaches the row it was on). One whose object is gone by then is
    // dropped, as a press on something that vanished under the pointer.
    void inject(ScenarioCommand command, runtime::SceneObject* on = nullptr) {
        live_.push_back({std::move(command), on, on != nullptr});
    }
    bool finished() const { return next_ >= scenario_.commands.size(); }

private:
    const Scenario& scenario_;
    std::size_t next_ = 0;
    struct Live {
        ScenarioCommand command;
        runtime::Ref<runtime::SceneObject> on;
        bool placed = false;  // given an object, which may be gone since
    };
    std::vector<Live> live_;
    double step_ = 0;
    // To `on` when given, else to what the command names.
    void apply(runtime::World& world, const ScenarioCommand& c, runtime::SceneObject* on = nullptr);
};

}  // namespace tarvena
