#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/core/AnimationClip.h"
#include "platform/core/AnimatorController.h"
#include "platform/files/Result.h"

namespace runtime {

// Reads the "animations" and "controllers" entries of a scene's or bundle's resources. A refusal
// says what is wrong inside the entry ("curves[2].keys[1]: times must increase"); the loader
// names the file and the entry around it.
class AnimationReader {
public:
    // Bounds on what a description may ask for.
    static constexpr std::size_t kMaxCurves = 256;
    static constexpr std::size_t kMaxKeys = 4096;  // a curve's
    static constexpr std::size_t kMaxPathLength = 512;
    static constexpr double kMaxLength = 3600;  // seconds
    static constexpr float kMaxValue = 1e6f;
    static constexpr std::size_t kMaxParameters = 64;
    static constexpr std::size_t kMaxStates = 64;
    static constexpr std::size_t kMaxTransitions = 512;
    static constexpr std::size_t kMaxConditions = 16;

    static Result<std::shared_ptr<const AnimationClip>> clip(const nlohmann::json& entry, std::string name);
    // The states' clips are resources of the animations kind, looked up by name with `findClip`.
    using ClipLookup = std::function<std::shared_ptr<const AnimationClip>(const std::string&)>;
    static Result<std::shared_ptr<const AnimatorController>> controller(const nlohmann::json& entry,
                                                                        std::string name,
                                                                        const ClipLookup& findClip);
};

}  // namespace runtime
