/*
 * Compares a parsed scenario with what the app can take: its stored settings, the build's scenes
 * and objects, and the tracker's targets. Settings, the scene and the timed commands are gone
 * through in turn, and whatever does not fit is collected with its file line. Just one problem is
 * then reported, the one highest up in the file. The scenario itself is left unchanged.
 */
#include "cli/ScenarioCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/StoredSettings.h"
#include "cli/ScenarioParser.h"

namespace tarvena {

namespace {

struct Problem {
    int line;
    std::string message;
};

bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Returns the message for a bad setting, or nothing when the key is known and the value's type
// fits. An int is accepted for a Float setting, but a float is refused for any type but Float,
// even when it is whole.
std::optional<std::string> settingProblem(const std::string& key, const SettingValue& value) {
    auto type = storedSettingType(key);
    if (!type) {
        std::vector<std::string_view> keys;
        for (const auto& s : storedSettings()) keys.push_back(s.key);
        return fmt::format("expected a setting the app reads ({}) but found {}", fmt::join(keys, ", "),
                           shownInError(key));
    }
    // An integer is a fine way to write a number; nothing else stands for another type.
    std::optional<std::string> found;
    // Each branch pairs the type held with the settings it cannot serve, so at most one of them
    // sets found; a fitting value leaves it empty.
    if (auto* i = std::get_if<int>(&value.value); i && *type == SettingType::Text) {
        found = fmt::format("an integer ({})", *i);
    } else if (auto* f = std::get_if<float>(&value.value); f && *type != SettingType::Float) {
        // 1.0 stays 1.0, so the message shows why it is not an integer.
        found =
            std::floor(*f) == *f ? fmt::format("a number ({:.1f})", *f) : fmt::format("a number ({})", *f);
    } else if (auto* t = std::get_if<std::string>(&value.value); t && *type != SettingType::Text) {
        found = fmt::format("a text ({})", shownInError(*t, true));
    }
    if (!found) return std::nullopt;
    return fmt::format("expected {} as the value of {}, which the app reads as one, but found {}",
                       settingTypeName(*type), key, *found);
}

}  // namespace

runtime::Result<void> checkScenario(const Scenario& scenario, std::string_view fileName,
                                    const ScenarioNames& names) {
    std::vector<Problem> problems;
    for (const auto& [key, value] : scenario.settings)
        if (auto problem = settingProblem(key, value)) problems.push_back({value.line, *problem});
    if (scenario.scene && !listed(names.scenes, *scenario.scene)) {
        problems.push_back(
            {scenario.sceneLine, fmt::format("expected a scene of the build list ({}) but found {}",
                                             fmt::join(names.scenes, ", "), shownInError(*scenario.scene))});
    }
    for (const auto& c : scenario.commands) {
        if (c.kind == ScenarioCommand::Kind::Target && !listed(names.targets, c.subject)) {
            problems.push_back(
                {c.line, fmt::format("expected a target of the tracker's dataset ({}) but found {}",
                                     fmt::join(names.targets, ", "), shownInError(c.subject))});
        }
        using Kind = ScenarioCommand::Kind;
        // Scroll, slider, inspect and move names are not checked here; ScenarioDriver::apply()
        // logs an error when it finds no such object.
        const bool input = c.kind == Kind::Tap || c.kind == Kind::Click || c.kind == Kind::Type;
        if (input && !names.objects.contains(c.subject)) {
            problems.push_back({c.line, fmt::format("expected an object of the build's scenes ('tarvena "
                                                    "names' lists them) but found {}",
                                                    shownInError(c.subject))});
        }
    }
    if (problems.empty()) return {};
    auto first = std::min_element(problems.begin(), problems.end(),
                                  [](const Problem& a, const Problem& b) { return a.line < b.line; });
    return runtime::Error{fmt::format("cannot play {}: line {}: {}", fileName, first->line, first->message)};
}

}  // namespace tarvena
