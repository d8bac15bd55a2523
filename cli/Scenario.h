#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tarvena {

// The longest run a scenario or the command line may ask for: a simulated day.
inline constexpr double kLongestRun = 86400;

// A stored setting given before launch; the value's type is the one written in the file.
struct SettingValue {
    std::variant<int, float, std::string> value;
    int line = 0;  // 1-based line in the file
};

// One timed input of a scenario.
struct ScenarioCommand {
    enum class Kind {
        Target,
        Tap,
        Click,
        Type,
        Scroll,
        Slider,
        Gyro,
        Permission,
        Pause,
        Resume,
        Step,
        Inspect,
        Move,
        // Given by a live session alone: the text typed so far into a field still being edited,
        // and the field left.
        Edit,
        EndEdit
    };
    double time = 0;  // seconds since launch
    Kind kind = Kind::Pause;
    std::string subject;  // target name, object name, permission name
    // Type, Edit: the text; Target: the status name (NO_POSE, LIMITED, DETECTED, TRACKED, EXTENDED_TRACKED);
    // Permission: "grant" or "deny"
    std::string text;
    // Target: the status information (NORMAL, UNKNOWN, INITIALIZING, EXCESSIVE_MOTION,
    // INSUFFICIENT_FEATURES, RELOCALIZING); NORMAL when the line gives none
    std::string info;
    // Scroll, Slider: the value; Gyro: x y z; Step: the frame length; Move: the world position x y z
    std::vector<double> numbers;
    int line = 0;  // 1-based line in the file
};

// A scenario file: how to launch the app and what to feed it.
struct Scenario {
    std::optional<int> fps;
    std::optional<std::uint64_t> seed;
    std::vector<std::pair<std::string, SettingValue>> settings;  // in file order
    std::optional<std::string> platform;                         // android, iphone or other
    std::optional<char> decimalMark;                             // of the device's culture: '.' or ','

    bool offline = false;
    std::optional<std::string> scene;  // the scene to launch in
    int sceneLine = 0;
    std::vector<ScenarioCommand> commands;  // by time; equal times keep file order
    std::optional<double> until;
};

}  // namespace tarvena
