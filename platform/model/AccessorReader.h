#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/files/Result.h"

namespace tinygltf {
class Model;
}

namespace runtime {

// Reads a glTF accessor's elements out of its buffer, checking first that every element lies
// inside its buffer view and the view inside its buffer.
class AccessorReader {
public:
    explicit AccessorReader(const tinygltf::Model& model) : model_(model) {}

    Result<std::vector<glm::vec3>> vec3s(int accessor, std::size_t maxCount) const;
    Result<std::vector<glm::vec2>> vec2s(int accessor, std::size_t maxCount) const;
    // Unsigned 8, 16 or 32-bit scalars.
    Result<std::vector<std::uint32_t>> indices(int accessor, std::size_t maxCount) const;

private:
    struct Elements {
        const std::uint8_t* first = nullptr;
        std::size_t stride = 0, count = 0;
        int componentType = 0;
    };
    Result<Elements> locate(int accessor, int type, std::size_t maxCount) const;
    template <int N>
    Result<std::vector<float>> floats(int accessor, int type, std::size_t maxCount) const;

    const tinygltf::Model& model_;
};

}  // namespace runtime
