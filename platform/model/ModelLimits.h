#pragma once
#include <cstddef>

namespace runtime {

// What a model file from outside may hold at most; a file past any of these is refused whole.
// Our own models are a few hundred kilobytes with a few thousand vertices; these leave room.
struct ModelLimits {
    std::size_t maxFileBytes = 8u << 20;
    std::size_t maxJsonBytes = 1u << 20;
    std::size_t maxJsonDepth = 32;
    std::size_t maxListEntries = 256;  // of any top-level list: accessors, meshes, images, ...
    std::size_t maxPrimitives = 256;
    std::size_t maxVertices = 1u << 16;
    std::size_t maxIndices = 3u << 17;
    int maxTextureSide = 2048;
};

}  // namespace runtime
