#pragma once

#include "platform/core/Picture.h"
#include "platform/core/Texture.h"

namespace runtime {

// Block compression to DXT1 (BC1) with stb_dxt: 8 bytes for each 4x4 block, blocks row by row.
// Alpha is not kept. A picture whose sides are not multiples of 4 gets partial blocks at the right and
// bottom, filled by repeating its last column and row so that no stray colour bleeds into the edge.
class Dxt1 {
public:
    // An ill-formed picture gives an empty DXT1 texture of size 0x0.
    static Texture compress(const Picture& picture);

    static std::size_t compressedSize(int width, int height);
};

}  // namespace runtime
