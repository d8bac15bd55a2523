#pragma once
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace runtime::test {

// A binary glTF file around this description and buffer, the header and chunk lengths as a
// writer would set them (tests spoil them afterwards where that is the fault).
inline std::vector<std::uint8_t> glbOf(const std::string& json, std::vector<std::uint8_t> binary = {}) {
    std::string text = json;
    while (text.size() % 4) text += ' ';
    while (binary.size() % 4) binary.push_back(0);
    std::vector<std::uint8_t> out;
    auto put = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const std::size_t total = 12 + 8 + text.size() + (binary.empty() ? 0 : 8 + binary.size());
    put(0x46546C67);
    put(2);
    put(static_cast<std::uint32_t>(total));
    put(static_cast<std::uint32_t>(text.size()));
    put(0x4E4F534A);
    out.insert(out.end(), text.begin(), text.end());
    if (!binary.empty()) {
        put(static_cast<std::uint32_t>(binary.size()));
        put(0x004E4942);
        out.insert(out.end(), binary.begin(), binary.end());
    }
    return out;
}

// One triangle: three float positions (36 bytes) then three byte indices, and one material.
struct TriangleModel {
    nlohmann::json description;
    std::vector<std::uint8_t> binary;

    TriangleModel() {
        const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const std::uint8_t indices[] = {0, 1, 2, 0};  // and a byte to end on four
        // Copied into place rather than inserted: GCC 12 misreads the bounds of an insert here
        // once ThreadSanitizer instruments it.
        binary.resize(sizeof positions + sizeof indices);
        std::memcpy(binary.data(), positions, sizeof positions);
        std::memcpy(binary.data() + sizeof positions, indices, sizeof indices);
        description = nlohmann::json::parse(R"({
          "asset": {"version": "2.0"},
          "buffers": [{"byteLength": 40}],
          "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36},
                          {"buffer": 0, "byteOffset": 36, "byteLength": 3}],
          "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
                        {"bufferView": 1, "componentType": 5121, "count": 3, "type": "SCALAR"}],
          "materials": [{"pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}}],
          "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "material": 0}]}],
          "nodes": [{"mesh": 0}], "scenes": [{"nodes": [0]}], "scene": 0
        })");
    }
    std::vector<std::uint8_t> file() const { return glbOf(description.dump(), binary); }
};

}  // namespace runtime::test
