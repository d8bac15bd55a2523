// No shipped model holds two faces of different colours in one plane, facing one way and
// overlapping: the depth test cannot tell which is nearer, and the picture flickers between them
// as the model moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <glm/geometric.hpp>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/ModelReader.h"
#include "platform/core/PictureMemory.h"
#include "platform/files/FileReader.h"
#include "platform/model/GltfReader.h"

namespace runtime {
namespace {

const std::filesystem::path kModels = std::filesystem::path(TARVENA_BINARY_DIR) / "models";
// Model units (a model is a tenth or two across): nearer than this is one plane to a depth test
// at a stamp's distance.
constexpr float kSamePlane = 1e-5f;

struct Face {
    std::array<glm::vec3, 3> corners;
    glm::vec3 normal;
    float offset;  // of its plane along the normal
    std::array<std::uint8_t, 4> colour;
};

// The colour a face shows: its texture's texel under its middle (a model's palette gives each
// face one swatch), white without a texture.
std::array<std::uint8_t, 4> colourOf(const Material& material, glm::vec2 uv) {
    const Texture* t = material.texture.get();
    if (!t || t->format != TextureFormat::RGBA32 || t->width <= 0 || t->height <= 0)
        return {255, 255, 255, 255};
    const int x = std::clamp(static_cast<int>(uv.x * static_cast<float>(t->width)), 0, t->width - 1);
    const int y = std::clamp(static_cast<int>(uv.y * static_cast<float>(t->height)), 0, t->height - 1);
    const std::uint8_t* at = t->data.data() + (static_cast<std::size_t>(y) * t->width + x) * 4;
    return {at[0], at[1], at[2], at[3]};
}

std::vector<Face> facesOf(const Model& model) {
    const Mesh& m = *model.mesh;
    std::vector<Face> faces;
    for (std::size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        Face f;
        glm::vec2 uv(0.f);
        for (int k = 0; k < 3; ++k) {
            const auto v = static_cast<std::size_t>(m.triangles[i + k]);
            f.corners[k] = m.vertices[v];
            if (!m.uvs.empty()) uv += m.uvs[v] / 3.f;
        }
        const glm::vec3 n = glm::cross(f.corners[1] - f.corners[0], f.corners[2] - f.corners[0]);
        if (glm::length(n) < 1e-12f) continue;  // no area: draws nothing
        f.normal = glm::normalize(n);
        f.offset = glm::dot(f.normal, f.corners[0]);
        f.colour = colourOf(*model.material, uv);
        faces.push_back(f);
    }
    return faces;
}

// Whether p lies inside the face, clear of its edges: faces that only meet along an edge do not fight.
bool strictlyInside(const Face& f, glm::vec3 p) {
    for (int k = 0; k < 3; ++k) {
        const glm::vec3 a = f.corners[k], b = f.corners[(k + 1) % 3];
        if (glm::dot(glm::cross(b - a, p - a), f.normal) <= 1e-9f) return false;
    }
    return true;
}

// Whether some point well inside `a` lies inside `b` (on a grid of the face's own points).
bool overlap(const Face& a, const Face& b) {
    constexpr int kSteps = 10;
    for (int u = 1; u < kSteps; ++u)
        for (int v = 1; u + v < kSteps; ++v) {
            const float w = static_cast<float>(kSteps - u - v);
            const glm::vec3 p = (a.corners[0] * static_cast<float>(u) + a.corners[1] * static_cast<float>(v) +
                                 a.corners[2] * w) /
                                static_cast<float>(kSteps);
            if (strictlyInside(b, p)) return true;
        }
    return false;
}

TEST(CoplanarFaces, NoShippedModelHasTwoColoursFightingInOnePlane) {
    auto memory = std::make_shared<PictureMemory>();
    int models = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kModels)) {
        if (entry.path().extension() != ".glb") continue;
        const std::string file = entry.path().filename().string();
        SCOPED_TRACE(file);
        auto bytes = readFileBytes(entry.path(), 8u << 20);
        ASSERT_TRUE(bytes);
        auto model = GltfReader::read(*bytes, "models/x", *memory);
        ASSERT_TRUE(model) << model.error().message;
        const auto faces = facesOf(*model);
        // A model stands on its stamp: the faces of its foot, looking down into the stamp, are
        // never seen.
        float foot = std::numeric_limits<float>::max();
        for (const Face& f : faces)
            for (const glm::vec3& c : f.corners) foot = std::min(foot, c.y);
        auto underfoot = [&](const Face& f) {
            return f.normal.y < -0.9999f && std::abs(f.corners[0].y - foot) < kSamePlane;
        };
        int fights = 0;
        for (std::size_t i = 0; i < faces.size(); ++i)
            for (std::size_t j = i + 1; j < faces.size(); ++j) {
                const Face &a = faces[i], &b = faces[j];
                if (a.colour == b.colour || glm::dot(a.normal, b.normal) < 0.9999f ||
                    std::abs(a.offset - b.offset) > kSamePlane || underfoot(a) ||
                    !(overlap(a, b) || overlap(b, a)))
                    continue;
                if (++fights <= 3)
                    ADD_FAILURE() << "faces " << i << " and " << j << " share the plane with normal ("
                                  << a.normal.x << ", " << a.normal.y << ", " << a.normal.z << ") at "
                                  << a.offset;
            }
        EXPECT_EQ(fights, 0);
        ++models;
    }
    EXPECT_GE(models, 40);
}

}  // namespace
}  // namespace runtime
