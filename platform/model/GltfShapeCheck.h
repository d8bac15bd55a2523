#pragma once
#include <cstdint>
#include <span>

#include "platform/files/Result.h"
#include "platform/model/ModelLimits.h"

namespace runtime {

// Checks a glTF description before the glTF library builds anything from it: nesting, the length
// of every list, and that the model carries everything inside itself (no file or web address,
// no extension it would need that we do not read), and that every buffer view lies inside the
// file's one buffer of `binaryBytes`.
class GltfShapeCheck {
public:
    static Result<void> check(std::span<const std::uint8_t> json, std::size_t binaryBytes,
                              const ModelLimits& limits);
};

}  // namespace runtime
