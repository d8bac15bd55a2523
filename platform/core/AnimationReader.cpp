/*
 * Turns JSON entries into checked animation clips and animator controllers, or into an Error
 * naming the first fault and where it lies. The helpers each check one piece and throw a Fault
 * through refuse(); the two public functions catch it, so a half-read object never leaves. A
 * controller is read as parameters, then states, then transitions, because conditions look up the
 * declared parameters and transitions look up the states by name. States get their clips through
 * the caller's lookup, which must already know them by then.
 */
#include "platform/core/AnimationReader.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

namespace runtime {

using nlohmann::json;

namespace {

// The first fault unwinds the reading of one entry; the entry's reader turns it into its Error.
struct Fault {
    std::string what;
};

// Being [[noreturn]], it can stand as the last statement of a function that returns a value, as in
// propertyNamed and stateIndex.
[[noreturn]] void refuse(std::string what) {
    throw Fault{std::move(what)};
}

// Makes a misspelt optional key an error; otherwise "lop" for "loop" would quietly leave the
// default. The key is put straight after `where`, so callers pass a prefix that ends in a dot, or
// an empty one at the top level: "curves[0]." and "foo" give "curves[0].foo".
void onlyKeys(const json& j, std::initializer_list<const char*> keys, const std::string& where) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) refuse(fmt::format("{}{}: unknown key", where, it.key()));
    }
}

// Both bounds are allowed values.
double number(const json& j, const std::string& where, double low, double high) {
    if (!j.is_number()) refuse(where + ": expected a number");
    const double v = j.get<double>();
    // Written as a negated range so that NaN, which fails every comparison, is refused as well.
    if (!(v >= low && v <= high))
        refuse(fmt::format("{}: expected a number from {:g} to {:g}", where, low, high));
    return v;
}

// The result refers to the string inside `j`, so it is valid only as long as that json value is.
const std::string& text(const json& j, const std::string& where) {
    if (!j.is_string() || j.get_ref<const std::string&>().empty()) refuse(where + ": expected a name");
    return j.get_ref<const std::string&>();
}

AnimatedProperty propertyNamed(const std::string& name, const std::string& where) {
    if (name == "position") return AnimatedProperty::Position;
    if (name == "rotation") return AnimatedProperty::Rotation;
    if (name == "scale") return AnimatedProperty::Scale;
    if (name == "active") return AnimatedProperty::Active;
    if (name == "colour") return AnimatedProperty::Colour;
    refuse(where + ": expected position, rotation, scale, active or colour");
}

// The property decides the shape expected. A flag becomes 1 or 0 in all four components; a list of
// three leaves the fourth at 0.
glm::vec4 keyValue(const json& j, AnimatedProperty property, const std::string& where) {
    if (property == AnimatedProperty::Active) {
        if (!j.is_boolean()) refuse(where + ": expected true or false");
        return glm::vec4(j.get<bool>() ? 1.f : 0.f);
    }
    const std::size_t size = property == AnimatedProperty::Colour ? 4 : 3;
    if (!j.is_array() || j.size() != size)
        refuse(where + (size == 4 ? ": expected [r, g, b, a]" : ": expected [x, y, z]"));
    glm::vec4 v(0.f);
    for (std::size_t i = 0; i < size; ++i)
        v[static_cast<int>(i)] =
            static_cast<float>(number(j[i], where, -AnimationReader::kMaxValue, AnimationReader::kMaxValue));
    return v;
}

// An empty path means the animated object itself. Otherwise each name between slashes must have at
// least one character, so "a/b" passes while "/a", "a/" and "a//b" are refused.
void checkPath(const std::string& path, const std::string& where) {
    if (path.size() > AnimationReader::kMaxPathLength)
        refuse(fmt::format("{}: longer than {} characters", where, AnimationReader::kMaxPathLength));
    if (path.empty()) return;
    if (path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos)
        refuse(where + ": child names joined by \"/\", none of them empty");
}

// Reads one curve. The property has to be known before the keys, since keyValue needs it to tell
// which kind of value to expect.
AnimationCurve curve(const json& j, const std::string& where) {
    if (!j.is_object()) refuse(where + ": expected {\"property\": ..., \"keys\": [...]}");
    onlyKeys(j, {"path", "property", "interpolation", "keys"}, where + ".");
    AnimationCurve c;
    if (auto p = j.find("path"); p != j.end()) {
        if (!p->is_string()) refuse(where + ".path: expected a text");
        c.path = p->get<std::string>();
        checkPath(c.path, where + ".path");
    }
    auto property = j.find("property");
    if (property == j.end()) refuse(where + ".property: missing");
    c.property = propertyNamed(text(*property, where + ".property"), where + ".property");
    if (auto i = j.find("interpolation"); i != j.end()) {
        const std::string& name = text(*i, where + ".interpolation");
        if (name == "linear")
            c.interpolation = Interpolation::Linear;
        else if (name == "smooth")
            c.interpolation = Interpolation::Smooth;
        else if (name == "step")
            c.interpolation = Interpolation::Step;
        else
            refuse(where + ".interpolation: expected linear, smooth or step");
    }
    // A flag has no values between on and off, so blending 1 and 0 would mean nothing. This
    // overrides whatever interpolation the entry names, though that name must still be a valid
    // one.
    if (c.property == AnimatedProperty::Active) c.interpolation = Interpolation::Step;
    auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_array() || keys->empty())
        refuse(where + ".keys: expected a list of [time, value], at least one");
    // Checked before reserve(), so the space set aside stays within the limit.
    if (keys->size() > AnimationReader::kMaxKeys)
        refuse(fmt::format("{}.keys: more than {} keys", where, AnimationReader::kMaxKeys));
    c.keys.reserve(keys->size());
    for (std::size_t i = 0; i < keys->size(); ++i) {
        const json& k = (*keys)[i];
        const std::string at = fmt::format("{}.keys[{}]", where, i);
        if (!k.is_array() || k.size() != 2) refuse(at + ": expected [time, value]");
        AnimationKey key{number(k[0], at, 0, AnimationReader::kMaxLength), keyValue(k[1], c.property, at)};
        // Times must rise strictly: AnimationCurve::sample divides by the gap between neighbouring
        // keys and searches them as a sorted list. Keys at 0, 1 and 1 are refused at keys[2].
        if (!c.keys.empty() && key.time <= c.keys.back().time) refuse(at + ": times must increase");
        c.keys.push_back(key);
    }
    return c;
}

}  // namespace

// The name comes from the caller; the "name" key is allowed in the entry but not read here.
Result<std::shared_ptr<const AnimationClip>> AnimationReader::clip(const json& e, std::string name) {
    try {
        onlyKeys(e, {"name", "length", "loop", "curves"}, "");
        auto clip = std::make_shared<AnimationClip>();
        clip->name = std::move(name);
        auto curves = e.find("curves");
        if (curves == e.end() || !curves->is_array()) refuse("curves: expected a list");
        if (curves->size() > kMaxCurves) refuse(fmt::format("curves: more than {}", kMaxCurves));
        double lastKey = 0;
        for (std::size_t i = 0; i < curves->size(); ++i) {
            clip->curves.push_back(curve((*curves)[i], fmt::format("curves[{}]", i)));
            // A curve's last key has its greatest time, and curve() returns at least one key, so
            // back() is valid.
            lastKey = std::max(lastKey, clip->curves.back().keys.back().time);
        }
        // Without a "length" the clip ends at the latest key of all its curves: curves ending at
        // 1.5 and 2 give 2. A stated length of 3 is kept, while 1.8 would cut off a key and is
        // refused.
        clip->length = lastKey;
        if (auto length = e.find("length"); length != e.end()) {
            clip->length = number(*length, "length", 0, kMaxLength);
            if (clip->length < lastKey) refuse("length: shorter than the clip's last key");
        }
        if (auto loop = e.find("loop"); loop != e.end()) {
            if (!loop->is_boolean()) refuse("loop: expected true or false");
            clip->loop = loop->get<bool>();
        }
        // Possible when there are no curves or all keys are at 0, and no greater length is stated.
        // AnimationClip::timeAt could not wrap time round such a clip.
        if (clip->loop && clip->length <= 0) refuse("loop: a looping clip needs a length");
        return std::shared_ptr<const AnimationClip>(std::move(clip));
    } catch (const Fault& f) {
        return Error{f.what};
    }
}

namespace {

using Controller = AnimatorController;

Controller::ParameterType parameterTypeNamed(const json& j, const std::string& where) {
    const std::string& name = text(j, where);
    if (name == "bool") return Controller::ParameterType::Bool;
    if (name == "int") return Controller::ParameterType::Int;
    if (name == "float") return Controller::ParameterType::Float;
    if (name == "trigger") return Controller::ParameterType::Trigger;
    refuse(where + ": expected bool, int, float or trigger");
}

// Reads one test of a parameter. The parameter's declared type, copied into the condition, decides
// in the switch which tests and operands are allowed.
Controller::Condition condition(const json& j, const Controller& c, const std::string& where) {
    if (!j.is_object()) refuse(where + ": expected {\"parameter\": name, ...}");
    onlyKeys(j, {"parameter", "equals", "notEquals", "greater", "less"}, where + ".");
    auto p = j.find("parameter");
    if (p == j.end()) refuse(where + ".parameter: missing");
    Controller::Condition cond;
    cond.parameter = text(*p, where + ".parameter");
    const Controller::Parameter* declared = nullptr;
    for (const auto& known : c.parameters)
        if (known.name == cond.parameter) declared = &known;
    if (!declared) refuse(where + ".parameter: " + cond.parameter + " is not among the parameters");
    cond.type = declared->type;
    using Test = Controller::Condition::Test;
    static constexpr std::pair<const char*, Test> kTests[] = {{"equals", Test::Equals},
                                                              {"notEquals", Test::NotEquals},
                                                              {"greater", Test::Greater},
                                                              {"less", Test::Less}};
    // Stays null when the entry names no test, which is right for a trigger and refused for the
    // other types.
    const json* operand = nullptr;
    for (const auto& [key, test] : kTests)
        if (auto it = j.find(key); it != j.end()) {
            // A second test key in the same condition ends up here. A range such as greater than 1
            // and less than 5 takes two conditions.
            if (operand) refuse(where + ": one test a condition");
            operand = &*it;
            cond.test = test;
        }
    switch (cond.type) {
        case Controller::ParameterType::Trigger:
            if (operand) refuse(where + ": a trigger is tested by its name alone");
            // Set is not in kTests, so a file cannot ask for it by name; it comes only from the
            // parameter being a trigger.
            cond.test = Test::Set;
            break;
        case Controller::ParameterType::Bool:
            // The null test must stay first, as the operand is read right after it. Order has no
            // meaning for a bool, so "greater" and "less" are refused.
            if (!operand || !operand->is_boolean() || cond.test == Test::Greater || cond.test == Test::Less)
                refuse(where + ": a bool is tested with \"equals\" or \"notEquals\" true or false");
            cond.value = operand->get<bool>() ? 1 : 0;
            break;
        case Controller::ParameterType::Int:
            // Goes by how the number is written: 3 passes, 3.0 is a floating-point value and does
            // not. The range below is that of a 32-bit signed integer, which a double holds
            // exactly.
            if (!operand || !operand->is_number_integer())
                refuse(where + ": an int is tested against a whole number");
            cond.value = number(*operand, where, -2147483648.0, 2147483647.0);
            break;
        case Controller::ParameterType::Float:
            if (!operand) refuse(where + ": a float is tested against a number");
            cond.value = number(*operand, where, -AnimationReader::kMaxValue, AnimationReader::kMaxValue);
            break;
    }
    return cond;
}

// Gives the position in c.states, which transitions store in place of the name. All states must
// therefore be read before this is called, and their order must not change afterwards.
int stateIndex(const Controller& c, const json& j, const std::string& where) {
    const std::string& name = text(j, where);
    for (std::size_t i = 0; i < c.states.size(); ++i)
        if (c.states[i].name == name) return static_cast<int>(i);
    refuse(where + ": no state " + name);
}

// A transition that nothing holds back: taken the moment its state is entered.
bool instant(const Controller& c, const Controller::Transition& t) {
    // A condition can hold a transition back, so only those without one count. The any-state test
    // also keeps kAnyState from being used as an index below.
    if (!t.conditions.empty() || t.from == Controller::kAnyState) return false;
    const auto& clip = c.states[static_cast<std::size_t>(t.from)].clip;
    // Reading exitTime without a test relies on controller() having refused transitions that have
    // neither condition nor exit time. A state with no clip, or one of zero length, has nothing to
    // wait for, so its exit time does not matter.
    return *t.exitTime <= 0 || !clip || clip->length <= 0;
}

// States that would pass to each other forever within one moment.
void refuseInstantCycles(const Controller& c) {
    // Marks for a depth-first walk: Open states are on the path being followed, Done ones have
    // been followed to the end without finding a cycle.
    enum Mark { Unseen, Open, Done };
    std::vector<Mark> marks(c.states.size(), Unseen);
    std::vector<int> chain;
    // The lambda takes itself as `self` because it cannot call itself by its own name.
    auto visit = [&](auto& self, int s) -> void {
        marks[static_cast<std::size_t>(s)] = Open;
        chain.push_back(s);
        for (const auto& t : c.transitions) {
            if (t.from != s || !instant(c, t)) continue;
            // Reaching a state that is still on the path closes a cycle, and a state that passes
            // to itself counts too. The message lists the whole path from where the walk began:
            // starting at A, with B and C passing to each other, it reads A -> B -> C -> B.
            if (marks[static_cast<std::size_t>(t.to)] == Open) {
                std::string names;
                for (int n : chain) names += c.states[static_cast<std::size_t>(n)].name + " -> ";
                refuse("transitions: " + names + c.states[static_cast<std::size_t>(t.to)].name +
                       " pass on at once, round and round");
            }
            if (marks[static_cast<std::size_t>(t.to)] == Unseen) self(self, t.to);
        }
        chain.pop_back();
        // Another path may reach this state later and need not follow it again, so each state is
        // visited once.
        marks[static_cast<std::size_t>(s)] = Done;
    };
    // Starts from every state not yet seen, since a cycle may lie among states that the first one
    // does not lead to.
    for (std::size_t s = 0; s < c.states.size(); ++s)
        if (marks[s] == Unseen) visit(visit, static_cast<int>(s));
}

}  // namespace

Result<std::shared_ptr<const AnimatorController>> AnimationReader::controller(const json& e, std::string name,
                                                                              const ClipLookup& findClip) {
    try {
        onlyKeys(e, {"name", "parameters", "states", "transitions"}, "");
        auto c = std::make_shared<Controller>();
        c->name = std::move(name);
        // Parameters are optional, but without them any condition fails, as it has nothing to
        // refer to. The json object keeps its keys sorted, so they are stored in order of name and
        // not of the file.
        if (auto params = e.find("parameters"); params != e.end()) {
            if (!params->is_object()) refuse("parameters: expected {\"name\": \"bool\", ...}");
            if (params->size() > kMaxParameters)
                refuse(fmt::format("parameters: more than {}", kMaxParameters));
            for (auto it = params->begin(); it != params->end(); ++it)
                c->parameters.push_back({it.key(), parameterTypeNamed(*it, "parameters." + it.key())});
        }
        auto states = e.find("states");
        if (states == e.end() || !states->is_array() || states->empty())
            refuse("states: expected a list of states, at least one");
        if (states->size() > kMaxStates) refuse(fmt::format("states: more than {}", kMaxStates));
        for (std::size_t i = 0; i < states->size(); ++i) {
            const json& s = (*states)[i];
            const std::string where = fmt::format("states[{}]", i);
            if (!s.is_object()) refuse(where + ": expected {\"name\": ..., \"animation\": ...}");
            onlyKeys(s, {"name", "animation", "speed"}, where + ".");
            Controller::State state;
            auto n = s.find("name");
            if (n == s.end()) refuse(where + ".name: missing");
            state.name = text(*n, where + ".name");
            // Reserved because "from" reads it as kAnyState. As no state can have this name, "any"
            // given as "to" fails in stateIndex.
            if (state.name == "any") refuse(where + ".name: \"any\" stands for every state");
            // Names must be unique because stateIndex takes the first match; a second state of the
            // same name could never be reached by a transition.
            for (const auto& known : c->states)
                if (known.name == state.name) refuse(where + ".name: a second state " + state.name);
            // A state may have no animation, and its clip then stays null. A name that is given
            // but that the lookup does not know is an error.
            if (auto a = s.find("animation"); a != s.end()) {
                const std::string& clipName = text(*a, where + ".animation");
                state.clip = findClip(clipName);
                if (!state.clip) refuse(where + ".animation: no animation " + clipName);
            }
            if (auto sp = s.find("speed"); sp != s.end())
                state.speed = number(*sp, where + ".speed", 0, 1000);
            c->states.push_back(std::move(state));
        }
        if (auto transitions = e.find("transitions"); transitions != e.end()) {
            if (!transitions->is_array()) refuse("transitions: expected a list");
            if (transitions->size() > kMaxTransitions)
                refuse(fmt::format("transitions: more than {}", kMaxTransitions));
            // Kept apart so that transitions from any state end up before all others, each group
            // in file order. A to B, any to C, B to A is stored as any to C, A to B, B to A.
            std::vector<Controller::Transition> fromAny, fromStates;
            for (std::size_t i = 0; i < transitions->size(); ++i) {
                const json& t = (*transitions)[i];
                const std::string where = fmt::format("transitions[{}]", i);
                if (!t.is_object()) refuse(where + ": expected {\"from\": ..., \"to\": ..., ...}");
                onlyKeys(t, {"from", "to", "when", "exitTime", "duration"}, where + ".");
                Controller::Transition tr;
                auto from = t.find("from");
                auto to = t.find("to");
                if (from == t.end() || to == t.end()) refuse(where + ": needs \"from\" and \"to\"");
                tr.from = from->is_string() && from->get_ref<const std::string&>() == "any"
                              ? Controller::kAnyState
                              : stateIndex(*c, *from, where + ".from");
                tr.to = stateIndex(*c, *to, where + ".to");
                // An empty "when" list is the same as none: the checks below then ask for an exit
                // time.
                if (auto when = t.find("when"); when != t.end()) {
                    if (!when->is_array()) refuse(where + ".when: expected a list of conditions");
                    if (when->size() > kMaxConditions)
                        refuse(fmt::format("{}.when: more than {} conditions", where, kMaxConditions));
                    for (std::size_t k = 0; k < when->size(); ++k)
                        tr.conditions.push_back(
                            condition((*when)[k], *c, fmt::format("{}.when[{}]", where, k)));
                }
                if (auto x = t.find("exitTime"); x != t.end())
                    tr.exitTime = number(*x, where + ".exitTime", 0, 1000);
                if (auto d = t.find("duration"); d != t.end())
                    tr.duration = number(*d, where + ".duration", 0, kMaxLength);
                // Without a condition such a transition would have nothing to hold it back in any
                // state, so an exit time alone is not enough here.
                if (tr.conditions.empty() && tr.from == Controller::kAnyState)
                    refuse(where + ": a transition from any state needs a condition");
                // From here on, a transition without conditions is sure to have an exit time, and
                // instant() depends on that.
                if (tr.conditions.empty() && !tr.exitTime)
                    refuse(where + ": a transition needs a condition or an exit time");
                (tr.from == Controller::kAnyState ? fromAny : fromStates).push_back(std::move(tr));
            }
            c->transitions = std::move(fromAny);
            for (auto& tr : fromStates) c->transitions.push_back(std::move(tr));
        }
        // Must wait until the two groups are joined, since it looks for cycles in c->transitions.
        refuseInstantCycles(*c);
        return std::shared_ptr<const AnimatorController>(std::move(c));
    } catch (const Fault& f) {
        // Only Fault is caught here; an exception of another type, such as one thrown by the
        // lookup, passes on to the caller.
        return Error{f.what};
    }
}

}  // namespace runtime
