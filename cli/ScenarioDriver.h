#pragma once
#include <cstddef>
#include <vector>

#include "cli/Scenario.h"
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
    // own, the same way.
    void inject(ScenarioCommand command) { live_.push_back(std::move(command)); }
    bool finished() const { return next_ >= scenario_.commands.size(); }

private:
    const Scenario& scenario_;
    std::size_t next_ = 0;
    std::vector<ScenarioCommand> live_;
    double step_ = 0;
    void apply(runtime::World& world, const ScenarioCommand& c);
};

}  // namespace tarvena
