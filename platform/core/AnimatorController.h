#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/AnimationClip.h"

namespace runtime {

// A state machine over an animator's named parameters: each state plays a clip, and transitions
// move between states when their conditions hold and their state has played far enough.
struct AnimatorController {
    enum class ParameterType { Bool, Int, Float, Trigger };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Bool;
    };
    struct Condition {
        enum class Test { Equals, NotEquals, Greater, Less, Set };
        std::string parameter;
        ParameterType type = ParameterType::Bool;
        Test test = Test::Set;
        double value = 0;  // a bool as 0 or 1
    };
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;  // null: the state moves nothing
        double speed = 1;
    };
    static constexpr int kAnyState = -1;
    struct Transition {
        int from = kAnyState;  // a state's index; from any state, never into the state it is in
        int to = 0;
        std::vector<Condition> conditions;  // all must hold; a trigger among them is used up
        // Taken only once its state has played this fraction of its clip (1: to the end).
        std::optional<double> exitTime;
        double duration = 0;  // seconds over which the new state eases in from the pose it left
    };

    std::string name;
    std::vector<Parameter> parameters;
    std::vector<State> states;            // the first is entered when the animator starts
    std::vector<Transition> transitions;  // tried in order: those from any state, then the rest
};

}  // namespace runtime
