// Models that stand on their stamps: the cathedral, the Magdalena's palace on its lawn, the
// Christmas tree, the two-part pot, and the calendar's book with its twelve leaves.
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "content/models/ModelList.h"

namespace content {

namespace {

const glm::vec3 kStone(0.86f, 0.78f, 0.62f), kRoof(0.35f, 0.38f, 0.45f), kDark(0.1f, 0.1f, 0.14f);

// A roof ridge along z: a three-sided prism of this width, height and length resting on `base`,
// so that its gable ends stand above the walls beneath it, never in their planes. (The prism's
// triangle is centred a third of its height above its foot.)
void roof(MeshBuilder& m, glm::vec3 base, float width, float height, float length) {
    m.push(glm::translate(glm::mat4(1.f), base + glm::vec3(0.f, height / 3, -length / 2)) *
           glm::rotate(glm::mat4(1.f), glm::half_pi<float>(), {1.f, 0.f, 0.f}) *
           glm::scale(glm::mat4(1.f), {width / 1.732f, 1.f, height / 1.5f}) *
           glm::rotate(glm::mat4(1.f), glm::half_pi<float>(), {0.f, 1.f, 0.f}));
    m.cylinder({0.f, 0.f, 0.f}, 1.f, 1.f, length, 3);
    m.pop();
}

MeshBuilder cathedral() {
    MeshBuilder m;
    // The nave runs along z; the west front with its two towers faces +z, towards the viewer.
    m.paint(kStone);
    m.box({0.f, 0.04f, -0.02f}, {0.08f, 0.08f, 0.2f});
    m.box({0.f, 0.035f, -0.06f}, {0.16f, 0.07f, 0.05f});  // the transept
    for (float x : {-1.f, 1.f}) m.box({x * 0.045f, 0.075f, 0.07f}, {0.04f, 0.15f, 0.04f});
    m.cylinder({0.f, 0.f, -0.12f}, 0.04f, 0.04f, 0.075f, 12);  // the apse
    m.paint(kRoof);
    for (float x : {-1.f, 1.f}) m.cylinder({x * 0.045f, 0.15f, 0.07f}, 0.028f, 0.f, 0.07f, 4);
    m.cylinder({0.f, 0.075f, -0.12f}, 0.042f, 0.f, 0.03f, 12);
    m.cylinder({0.f, 0.1f, -0.06f}, 0.012f, 0.f, 0.07f, 8);  // the crossing's spire
    // Windows and the door on the front.
    m.paint(kDark);
    m.box({0.f, 0.025f, 0.0805f}, {0.022f, 0.05f, 0.002f});
    m.paint({0.25f, 0.35f, 0.75f});
    m.push(glm::translate(glm::mat4(1.f), {0.f, 0.063f, 0.0805f}) *
           glm::rotate(glm::mat4(1.f), glm::half_pi<float>(), {1.f, 0.f, 0.f}));
    m.cylinder({0.f, 0.f, 0.f}, 0.014f, 0.014f, 0.002f, 16);  // the rose window
    m.pop();
    m.paint(kDark);
    for (float x : {-1.f, 1.f})
        for (float y : {0.06f, 0.1f}) m.box({x * 0.045f, y, 0.0905f}, {0.01f, 0.02f, 0.002f});
    for (float z : {-0.08f, -0.02f, 0.03f})
        for (float x : {-1.f, 1.f}) m.box({x * 0.0405f, 0.045f, z}, {0.002f, 0.03f, 0.012f});
    m.paint(kRoof);
    m.push(glm::translate(glm::mat4(1.f), {0.f, 0.08f, -0.02f}));
    roof(m, {0.f, 0.f, 0.f}, 0.085f, 0.04f, 0.2f);
    m.pop();
    return m;
}

MeshBuilder magdalenaScene() {
    MeshBuilder m;
    // A green peninsula with the palace on it, under its lost stamps.
    m.paint({0.3f, 0.62f, 0.3f});
    m.lathe({{0.f, 0.f}, {0.18f, 0.f}, {0.17f, 0.008f}, {0.f, 0.01f}}, 24);
    m.paint({0.92f, 0.88f, 0.8f});
    m.box({0.f, 0.04f, -0.04f}, {0.12f, 0.06f, 0.05f});
    for (float x : {-1.f, 1.f}) m.box({x * 0.07f, 0.05f, -0.04f}, {0.03f, 0.08f, 0.03f});
    m.paint({0.6f, 0.25f, 0.2f});
    m.push(glm::translate(glm::mat4(1.f), {0.f, 0.07f, -0.04f}) *
           glm::rotate(glm::mat4(1.f), glm::half_pi<float>(), {0.f, 1.f, 0.f}));
    roof(m, {0.f, 0.f, 0.f}, 0.055f, 0.03f, 0.12f);
    m.pop();
    for (float x : {-1.f, 1.f}) m.cylinder({x * 0.07f, 0.09f, -0.04f}, 0.022f, 0.f, 0.035f, 4);
    m.paint(kDark);
    for (int i = -2; i <= 2; ++i)
        m.box({static_cast<float>(i) * 0.022f, 0.045f, -0.0145f}, {0.01f, 0.018f, 0.002f});
    // Trees about the lawn.
    const glm::vec2 trees[] = {{-0.12f, 0.03f}, {0.13f, 0.02f}, {-0.06f, 0.11f}, {0.08f, -0.12f}};
    for (auto t : trees) {
        m.paint({0.4f, 0.25f, 0.12f});
        m.cylinder({t.x, 0.008f, t.y}, 0.003f, 0.003f, 0.015f, 6);
        m.paint({0.12f, 0.45f, 0.18f});
        m.sphere({t.x, 0.03f, t.y}, {0.014f, 0.016f, 0.014f}, 10, 6);
    }
    return m;
}

MeshBuilder christmasTree() {
    MeshBuilder m;
    m.paint({0.45f, 0.27f, 0.12f});
    m.cylinder({0.f, 0.f, 0.f}, 0.012f, 0.01f, 0.03f, 10);
    m.paint({0.1f, 0.5f, 0.2f});
    m.cylinder({0.f, 0.025f, 0.f}, 0.06f, 0.02f, 0.05f, 16);
    m.cylinder({0.f, 0.06f, 0.f}, 0.047f, 0.014f, 0.045f, 16);
    m.cylinder({0.f, 0.095f, 0.f}, 0.034f, 0.f, 0.05f, 16);
    m.paint({1.f, 0.85f, 0.1f});
    m.sphere({0.f, 0.15f, 0.f}, {0.009f, 0.009f, 0.004f}, 5, 4);  // the star
    const glm::vec3 baubles[] = {{0.04f, 0.04f, 0.03f},  {-0.035f, 0.045f, 0.035f}, {0.f, 0.05f, -0.05f},
                                 {0.03f, 0.08f, -0.02f}, {-0.025f, 0.085f, 0.025f}, {0.015f, 0.11f, 0.022f},
                                 {-0.05f, 0.04f, -0.02f}};
    const glm::vec3 colours[] = {{0.9f, 0.1f, 0.1f}, {0.95f, 0.8f, 0.1f}, {0.2f, 0.4f, 0.95f}};
    int i = 0;
    for (auto b : baubles) {
        m.paint(colours[i++ % 3]);
        m.sphere(b, {0.006f, 0.006f, 0.006f}, 8, 6);
    }
    return m;
}

MeshBuilder pot() {
    MeshBuilder m;
    // The two parts: the copper body and its lid, with the handles of each.
    m.paint({0.72f, 0.4f, 0.2f});
    m.lathe({{0.f, 0.f}, {0.05f, 0.f}, {0.065f, 0.02f}, {0.07f, 0.05f}, {0.066f, 0.07f}, {0.068f, 0.072f}},
            24);
    m.paint({0.15f, 0.12f, 0.1f});
    for (float x : {-1.f, 1.f}) m.box({x * 0.078f, 0.055f, 0.f}, {0.02f, 0.008f, 0.03f});
    m.paint({0.6f, 0.6f, 0.62f});
    m.lathe({{0.07f, 0.072f}, {0.06f, 0.085f}, {0.03f, 0.095f}, {0.f, 0.097f}}, 24);
    m.paint({0.15f, 0.12f, 0.1f});
    m.sphere({0.f, 0.102f, 0.f}, {0.01f, 0.008f, 0.01f}, 10, 6);
    return m;
}

MeshBuilder book() {
    MeshBuilder m;
    // The back cover and the page block under the leaves; the spine lies along z at x = 0.
    m.paint({0.55f, 0.1f, 0.12f});
    m.box({0.f, -0.002f, 0.f}, {0.21f, 0.004f, 0.15f});
    m.paint({0.96f, 0.94f, 0.86f});
    m.box({0.05f, 0.0f, 0.f}, {0.095f, 0.001f, 0.14f});
    return m;
}

// A leaf hinged on the spine (x = 0), lying over the right half; turned, it rotates about z.
MeshBuilder leaf(glm::vec3 colour, int month) {
    MeshBuilder m;
    if (month == 0) {
        m.paint({0.6f, 0.1f, 0.12f});
        m.box({0.05f, 0.f, 0.f}, {0.1f, 0.0012f, 0.145f});
        m.paint({0.95f, 0.78f, 0.25f});
        m.box({0.05f, 0.0008f, -0.03f}, {0.06f, 0.0004f, 0.03f});
        return m;
    }
    m.paint({0.97f, 0.96f, 0.9f});
    m.box({0.048f, 0.f, 0.f}, {0.095f, 0.0008f, 0.14f});
    // The month's band across the top, and a small grid of days, on both faces.
    m.paint(colour);
    for (float side : {-1.f, 1.f}) {
        m.box({0.048f, side * 0.0005f, -0.058f}, {0.085f, 0.0003f, 0.018f});
        for (int d = 0; d < month + 3; ++d)
            m.box({0.012f + static_cast<float>(d % 6) * 0.014f, side * 0.0005f,
                   -0.035f + static_cast<float>(d / 6) * 0.014f},
                  {0.008f, 0.0002f, 0.008f});
    }
    return m;
}

}  // namespace

void addBuildingModels(ModelList& list) {
    addPainted(list, "catedral.glb", cathedral());
    addPainted(list, "escena_magdalena.glb", magdalenaScene());
    addPainted(list, "arbol_navidad.glb", christmasTree());
    addPainted(list, "caldereta.glb", pot());
    addPainted(list, "libro.glb", book());
    const char* leaves[] = {"hoja_portada.glb",    "hoja_enero.glb",   "hoja_febrero.glb",
                            "hoja_marzo.glb",      "hoja_abril.glb",   "hoja_mayo.glb",
                            "hoja_junio.glb",      "hoja_julio.glb",   "hoja_agosto.glb",
                            "hoja_septiembre.glb", "hoja_octubre.glb", "hoja_noviembre.glb"};
    for (int month = 0; month < 12; ++month) {
        const float hue = static_cast<float>(month) / 12.f;
        const glm::vec3 colour(0.5f + 0.45f * std::cos(glm::two_pi<float>() * hue),
                               0.5f + 0.45f * std::cos(glm::two_pi<float>() * (hue - 1.f / 3)),
                               0.5f + 0.45f * std::cos(glm::two_pi<float>() * (hue + 1.f / 3)));
        addPainted(list, leaves[month], leaf(colour, month));
    }
}

}  // namespace content
