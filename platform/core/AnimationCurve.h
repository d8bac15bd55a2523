#pragma once
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace runtime {

// What a curve drives on its object.
enum class AnimatedProperty {
    Position,  // local position, [x, y, z]
    Rotation,  // local rotation as Euler degrees [x, y, z], built as a scene file's rotation is
    Scale,     // local scale, [x, y, z]
    Active,    // the object's own active flag, true or false
    Colour,    // its Renderer's tint, [r, g, b, a]
};

enum class Interpolation {
    Linear,
    Smooth,  // eases out of every key and into the next one
    Step,    // holds each key's value until the next key
};

struct AnimationKey {
    double time = 0;  // seconds from the clip's start
    glm::vec4 value{0.f};
};

// Key frames of one property of one object below an animated object. Its keys are in time order,
// at least one, as the reader checks; values of fewer than four numbers leave the rest 0.
class AnimationCurve {
public:
    // Child names from the animated object down, joined by "/"; empty for the object itself.
    std::string path;
    AnimatedProperty property = AnimatedProperty::Position;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<AnimationKey> keys;

    // The value at `time` seconds into the clip: the first key's before it, the last key's after.
    glm::vec4 sample(double time) const;
};

}  // namespace runtime
