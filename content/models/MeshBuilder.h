#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/Picture.h"

namespace content {

// Builds one model out of simple solids (boxes, cylinders and cones, spheres, turned profiles),
// each placed by the builder's current placement. A solid is either painted one colour of the
// model's palette (a strip of swatches that becomes the model's texture) or, for a picture model,
// given the texture's own coordinates.
class MeshBuilder {
public:
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;

    // The placement of the solids added from now on, on top of the current one; `pop` undoes it.
    void push(const glm::mat4& placement);
    void pop();

    // Paints the solids added from now on this colour (0 to 1 each).
    void paint(glm::vec3 rgb);
    // A box centred on `centre`.
    void box(glm::vec3 centre, glm::vec3 size);
    // A frustum standing on `base` along +y (a cone when `top` is 0), closed at both ends.
    void cylinder(glm::vec3 base, float bottom, float top, float height, int sides = 16);
    // An ellipsoid of these radii.
    void sphere(glm::vec3 centre, glm::vec3 radii, int sides = 16, int rings = 10);
    // A profile of (radius, height) points turned around the y axis.
    void lathe(const std::vector<glm::vec2>& profile, int sides = 20);
    // One triangle facing `n`.
    void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 n);
    // A flat card in the xz plane, facing +y and -y, showing the whole texture on each face (a
    // picture model: its texture is a design, not the palette).
    void card(glm::vec3 centre, glm::vec2 size, float thickness);

    // Mirrors the model front to back (z to -z), its faces still facing out.
    void mirrorZ();

    // The palette as a picture, one swatch per colour used (the model's texture).
    runtime::Picture palette() const;
    bool usesPalette() const { return !colours_.empty(); }

private:
    std::vector<glm::mat4> placements_{glm::mat4(1.f)};
    std::vector<glm::vec3> colours_;
    int current_ = -1;
    glm::vec2 swatchUv() const;
    std::uint32_t vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv);
    void face(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n, glm::vec2 uvA = {},
              glm::vec2 uvB = {}, glm::vec2 uvC = {}, glm::vec2 uvD = {});
};

}  // namespace content
