/*
 * Builds triangle meshes from simple solids, gathering positions, normals, texture coordinates and
 * indices in shared arrays. Each solid works out its corners in its own frame and hands them to
 * vertex(), which applies the placement on top of the stack and the current paint; face() then
 * joins them into triangles wound to agree with their normals. Placement and paint are read as
 * each vertex is added, so both have to be set before the solid is drawn. The colours painted with
 * end up as swatches in the small texture that palette() draws.
 */
#include "content/models/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>

namespace content {

namespace {

constexpr int kSwatch = 4;     // pixels per side of a palette swatch: no filter blends two colours
constexpr int kSwatches = 64;  // the palette's room; its texture is as wide from the start, so a
                               // colour's place never moves as more are added

}  // namespace

// The new placement is multiplied on the right, so it acts first and the ones around it
// afterwards: a part is placed within its parent's frame.
void MeshBuilder::push(const glm::mat4& placement) {
    placements_.push_back(placements_.back() * placement);
}

// The bottom entry stays even after one pop too many, because vertex() and push() read the top
// without checking.
void MeshBuilder::pop() {
    if (placements_.size() > 1) placements_.pop_back();
}

// A colour painted before, equal in all three components, gets its old swatch back. With the
// palette full, a new colour is ignored and the previous one stays current.
void MeshBuilder::paint(glm::vec3 rgb) {
    for (std::size_t i = 0; i < colours_.size(); ++i)
        if (colours_[i] == rgb) return void(current_ = static_cast<int>(i));
    if (colours_.size() == static_cast<std::size_t>(kSwatches)) return;  // a model of ours never has as many
    colours_.push_back(rgb);
    current_ = static_cast<int>(colours_.size()) - 1;
}

// Points at the middle of the swatch: colour 2 gives (2 * 4 + 2) / 256 = 0.039, two pixels from
// either side. A negative current_ means nothing is painted yet and is taken as 0.
glm::vec2 MeshBuilder::swatchUv() const {
    const float width = static_cast<float>(kSwatches * kSwatch);
    return {(static_cast<float>(std::max(current_, 0) * kSwatch) + kSwatch / 2.f) / width, 0.5f};
}

// Once a colour is painted, its swatch replaces the caller's uv, so a mesh that is to show a
// design has to be built unpainted. The inverse transpose keeps normals perpendicular to surfaces
// under uneven scaling, and needs a placement that can be inverted.
std::uint32_t MeshBuilder::vertex(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    const glm::mat4& m = placements_.back();
    positions.push_back(glm::vec3(m * glm::vec4(p, 1.f)));
    normals.push_back(glm::normalize(glm::transpose(glm::inverse(glm::mat3(m))) * n));
    uvs.push_back(current_ >= 0 ? swatchUv() : uv);
    return static_cast<std::uint32_t>(positions.size() - 1);
}

void MeshBuilder::face(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Counter-clockwise seen from outside, whichever order the solid gave its corners in.
    const glm::vec3 n = normals[a] + normals[b] + normals[c];
    // The cross product points to the side from which a, b, c run counter-clockwise. If that is
    // against the summed normals, two corners are swapped, which also covers placements that
    // mirror.
    const glm::vec3 turn = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    if (glm::dot(turn, turn) == 0.f) return;  // no area (a pole of a sphere)
    if (glm::dot(turn, n) >= 0)
        indices.insert(indices.end(), {a, b, c});
    else
        indices.insert(indices.end(), {a, c, b});
}

// The corners have to go round the edge in order, as the quad is split along the diagonal from a
// to c. All four share `n`, so it is shaded flat.
void MeshBuilder::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n, glm::vec2 uvA,
                       glm::vec2 uvB, glm::vec2 uvC, glm::vec2 uvD) {
    // Counter-clockwise seen from the side `n` points to.
    const std::uint32_t i = vertex(a, n, uvA), j = vertex(b, n, uvB), k = vertex(c, n, uvC),
                        l = vertex(d, n, uvD);
    face(i, j, k);
    face(i, k, l);
}

// `c` is the centre and `s` the full size along each axis. Each face gets its own four vertices,
// so the edges stay sharp.
void MeshBuilder::box(glm::vec3 c, glm::vec3 s) {
    const glm::vec3 h = s * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.f, 1.f}) {
            glm::vec3 n(0.f);
            n[axis] = sign;
            // Picks an axis lying in the face: x for top and bottom, y for the others. For the +z
            // face, u is +y and v = n x u is -x; multiplying by h then gives each its half extent.
            const glm::vec3 u(n.y != 0 ? 1.f : 0.f, n.y == 0 ? 1.f : 0.f, 0.f);
            glm::vec3 v = glm::cross(n, u);
            glm::vec3 centre = c + n * h;
            const glm::vec3 du = u * h, dv = v * h;
            quad(centre - du - dv, centre + du - dv, centre + du + dv, centre - du + dv, n);
        }
}

// Stands on `base` and rises along y, with a radius for each end; a top radius of 0 makes a cone.
// `height` must not be zero, since the slope divides by it.
void MeshBuilder::cylinder(glm::vec3 base, float bottom, float top, float height, int sides) {
    // Tilts the side normals to match the taper. From radius 0.06 to 0.02 over a height of 0.05
    // the slope is 0.8, and (1, 0.8) is perpendicular to the side's line (-0.04, 0.05).
    const float slope = (bottom - top) / height;
    for (int i = 0; i < sides; ++i) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(sides);
        const glm::vec3 d0(std::cos(a0), 0.f, -std::sin(a0)), d1(std::cos(a1), 0.f, -std::sin(a1));
        const glm::vec3 up(0.f, height, 0.f);
        const glm::vec3 n0 = glm::normalize(d0 + glm::vec3(0.f, slope, 0.f));
        const glm::vec3 n1 = glm::normalize(d1 + glm::vec3(0.f, slope, 0.f));
        const std::uint32_t a = vertex(base + d0 * bottom, n0, {}), b = vertex(base + d1 * bottom, n1, {}),
                            c = vertex(base + d1 * top + up, n1, {}),
                            d = vertex(base + d0 * top + up, n0, {});
        face(a, b, c);
        // On a cone c and d are the same point, and face() drops this triangle.
        face(a, c, d);
        // The caps need vertices of their own, because their normals point straight down or up
        // while the side's point outwards.
        const std::uint32_t cb = vertex(base, {0, -1, 0}, {}),
                            b0 = vertex(base + d0 * bottom, {0, -1, 0}, {}),
                            b1 = vertex(base + d1 * bottom, {0, -1, 0}, {});
        face(cb, b1, b0);
        if (top > 0) {
            const std::uint32_t ct = vertex(base + up, {0, 1, 0}, {}),
                                t0 = vertex(base + d0 * top + up, {0, 1, 0}, {}),
                                t1 = vertex(base + d1 * top + up, {0, 1, 0}, {});
            face(ct, t0, t1);
        }
    }
}

// Lays a grid of rings + 1 rows from the top pole to the bottom one, each with sides + 1 vertices;
// the last column repeats the first to close the seam. With 5 sides and 4 rings that makes 30
// vertices.
void MeshBuilder::sphere(glm::vec3 centre, glm::vec3 radii, int sides, int rings) {
    const std::uint32_t first = static_cast<std::uint32_t>(positions.size());
    for (int r = 0; r <= rings; ++r) {
        const float polar = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= sides; ++s) {
            const float around = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(sides);
            const glm::vec3 unit(std::sin(polar) * std::cos(around), std::cos(polar),
                                 -std::sin(polar) * std::sin(around));
            // Dividing by the radii gives the true normal of a stretched sphere, so none of them
            // may be zero.
            vertex(centre + unit * radii, glm::normalize(unit / radii), {});
        }
    }
    const auto row = static_cast<std::uint32_t>(sides + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(sides); ++s) {
            // b lies one row below a. With 5 sides a row is 6 long, so r = 1, s = 2 gives first +
            // 8 and first + 14.
            const std::uint32_t a = first + r * row + s, b = a + row;
            face(a, b, b + 1);
            face(a, b + 1, a + 1);
        }
}

// Turns a profile of (radius, height) points about the y axis. Shading is smooth around the axis
// but creased at each profile point, since every segment has its own normal. No caps are added: an
// end is closed only where the profile reaches radius 0.
void MeshBuilder::lathe(const std::vector<glm::vec2>& profile, int sides) {
    for (std::size_t p = 0; p + 1 < profile.size(); ++p) {
        const glm::vec2 lo = profile[p], hi = profile[p + 1];
        // A repeated point has no direction, and normalizing it would give NaN normals.
        if (hi.y == lo.y && hi.x == lo.x) continue;
        const glm::vec2 along = glm::normalize(hi - lo);
        // A wall going straight up, (0, 1), gets (1, 0); a floor running outwards, (1, 0), gets
        // (0, -1), facing down. Profiles should therefore run from the foot outwards, up and back
        // in.
        const glm::vec2 out(along.y, -along.x);  // outward for a profile that climbs
        for (int i = 0; i < sides; ++i) {
            const float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
            const float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(sides);
            const glm::vec3 d0(std::cos(a0), 0.f, -std::sin(a0)), d1(std::cos(a1), 0.f, -std::sin(a1));
            auto at = [](glm::vec3 d, glm::vec2 q) { return d * q.x + glm::vec3(0.f, q.y, 0.f); };
            auto normal = [&](glm::vec3 d) { return glm::normalize(d * out.x + glm::vec3(0.f, out.y, 0.f)); };
            const std::uint32_t a = vertex(at(d0, lo), normal(d0), {}),
                                b = vertex(at(d1, lo), normal(d1), {}),
                                c = vertex(at(d1, hi), normal(d1), {}),
                                d = vertex(at(d0, hi), normal(d0), {});
            face(a, b, c);
            face(a, c, d);
        }
    }
}

void MeshBuilder::triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 n) {
    face(vertex(a, n, {}), vertex(b, n, {}), vertex(c, n, {}));
}

// A thin slab lying flat, size.x along x and size.y along z, with the whole design on both its top
// and its underside.
void MeshBuilder::card(glm::vec3 c, glm::vec2 size, float thickness) {
    const glm::vec3 hx(size.x / 2, 0.f, 0.f), hz(0.f, 0.f, size.y / 2), hy(0.f, thickness / 2, 0.f);
    // The design's top edge lies towards -z, away from a viewer in front of the stamp.
    quad(c + hy - hx + hz, c + hy + hx + hz, c + hy + hx - hz, c + hy - hx - hz, {0, 1, 0}, {0, 1}, {1, 1},
         {1, 0}, {0, 0});
    // Here u runs from +x to -x, so the design also reads the right way round from below.
    quad(c - hy + hx + hz, c - hy - hx + hz, c - hy - hx - hz, c - hy + hx - hz, {0, -1, 0}, {0, 1}, {1, 1},
         {1, 0}, {0, 0});
    // The rim takes its colour from one spot near the design's top left corner.
    const glm::vec2 edge(0.02f, 0.02f);
    for (float sign : {-1.f, 1.f}) {
        quad(c + sign * hz - sign * hx - hy, c + sign * hz + sign * hx - hy, c + sign * hz + sign * hx + hy,
             c + sign * hz - sign * hx + hy, {0, 0, sign}, edge, edge, edge, edge);
        quad(c + sign * hx + sign * hz - hy, c + sign * hx - sign * hz - hy, c + sign * hx - sign * hz + hy,
             c + sign * hx + sign * hz + hy, {sign, 0, 0}, edge, edge, edge, edge);
    }
}

// Changes everything built so far in place, whatever the placement stack holds; a second call
// undoes the first.
void MeshBuilder::mirrorZ() {
    for (auto& p : positions) p.z = -p.z;
    for (auto& n : normals) n.z = -n.z;
    // A mirror turns each triangle's corners the other way round.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
}

runtime::Picture MeshBuilder::palette() const {
    runtime::Picture p;
    p.width = kSwatches * kSwatch;
    p.height = kSwatch;
    // Filling with 255 also makes the picture opaque, as the loop below writes only red, green and
    // blue.
    p.rgba.assign(static_cast<std::size_t>(p.width * p.height) * 4, 255);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Swatches past the colours used stay white: no vertex samples them.
            const auto swatch = static_cast<std::size_t>(x / kSwatch);
            const glm::vec3 c = swatch < colours_.size() ? colours_[swatch] : glm::vec3(1.f);
            // The rows are alike. Components are clamped before scaling so that they fit a byte:
            // 0.86 becomes 219.
            auto* px = &p.rgba[static_cast<std::size_t>(y * p.width + x) * 4];
            for (int k = 0; k < 3; ++k)
                px[k] = static_cast<std::uint8_t>(std::lround(std::clamp(c[k], 0.f, 1.f) * 255));
        }
    return p;
}

}  // namespace content
