#pragma once
#include <cstdint>
#include <span>

#include "platform/files/Result.h"
#include "platform/model/ModelLimits.h"

namespace runtime {

// The two chunks of a binary glTF file: its JSON description and the binary buffer it points into.
struct GlbChunks {
    std::span<const std::uint8_t> json;
    std::span<const std::uint8_t> binary;  // empty when the file has none
};

// Splits a .glb file, checking its header and chunk lengths against the file before anything else
// reads it.
class GlbContainer {
public:
    static Result<GlbChunks> split(std::span<const std::uint8_t> file, const ModelLimits& limits);
};

}  // namespace runtime
