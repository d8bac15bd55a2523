// The moon stamp's models: the lunar surface, the lander, the astronaut and the finger that points
// at it, the heart and its cardiogram.
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "content/models/ModelList.h"

namespace content {

namespace {

const glm::vec3 kWhite(0.95f, 0.95f, 0.93f), kGold(0.85f, 0.65f, 0.15f), kGrey(0.55f, 0.55f, 0.57f),
    kDark(0.12f, 0.12f, 0.14f), kSkin(0.93f, 0.74f, 0.6f);

MeshBuilder surface() {
    MeshBuilder m;
    m.paint({0.62f, 0.62f, 0.6f});
    m.lathe({{0.f, 0.f}, {0.19f, 0.f}, {0.2f, 0.006f}, {0.16f, 0.018f}, {0.08f, 0.024f}, {0.f, 0.025f}}, 28);
    // Craters: darker hollows pressed into the ground.
    m.paint({0.42f, 0.42f, 0.41f});
    const glm::vec3 craters[] = {{-0.08f, 0.019f, 0.05f},
                                 {0.06f, 0.02f, -0.07f},
                                 {0.11f, 0.013f, 0.06f},
                                 {-0.03f, 0.023f, -0.03f},
                                 {-0.13f, 0.01f, -0.06f}};
    const float sizes[] = {0.035f, 0.025f, 0.02f, 0.015f, 0.022f};
    for (int i = 0; i < 5; ++i) m.sphere(craters[i], {sizes[i], 0.004f, sizes[i]}, 12, 4);
    // A few rocks.
    m.paint({0.5f, 0.48f, 0.45f});
    m.sphere({0.03f, 0.024f, 0.1f}, {0.008f, 0.006f, 0.007f}, 6, 4);
    m.sphere({-0.1f, 0.017f, 0.11f}, {0.006f, 0.005f, 0.006f}, 6, 4);
    return m;
}

MeshBuilder lander() {
    MeshBuilder m;
    // Descent stage: a gold foil box on four splayed legs.
    m.paint(kGold);
    m.box({0.f, 0.035f, 0.f}, {0.05f, 0.025f, 0.05f});
    m.paint(kGrey);
    for (float x : {-1.f, 1.f})
        for (float z : {-1.f, 1.f}) {
            m.push(glm::translate(glm::mat4(1.f), {x * 0.022f, 0.04f, z * 0.022f}) *
                   glm::rotate(glm::mat4(1.f), 0.5f, glm::normalize(glm::vec3(z, 0.f, -x))) *
                   glm::rotate(glm::mat4(1.f), glm::pi<float>(), {1.f, 0.f, 0.f}));
            m.cylinder({0.f, 0.f, 0.f}, 0.0025f, 0.0025f, 0.044f, 6);
            m.pop();
            m.cylinder({x * 0.044f, 0.f, z * 0.044f}, 0.007f, 0.006f, 0.002f, 10);
        }
    // Engine bell under the descent stage.
    m.paint(kDark);
    m.cylinder({0.f, 0.012f, 0.f}, 0.012f, 0.006f, 0.012f, 12);
    // Ascent stage: a grey cabin with a dark window and an antenna.
    m.paint({0.75f, 0.75f, 0.78f});
    m.box({0.f, 0.062f, 0.f}, {0.04f, 0.03f, 0.036f});
    m.cylinder({0.f, 0.077f, 0.f}, 0.014f, 0.01f, 0.008f, 10);
    m.paint(kDark);
    m.box({0.f, 0.066f, 0.0185f}, {0.014f, 0.01f, 0.002f});
    m.paint(kWhite);
    m.cylinder({0.012f, 0.085f, -0.008f}, 0.001f, 0.001f, 0.02f, 4);
    m.sphere({0.012f, 0.106f, -0.008f}, {0.005f, 0.002f, 0.005f}, 8, 4);
    return m;
}

MeshBuilder astronaut() {
    MeshBuilder m;
    m.paint(kWhite);
    // Legs, body and arms.
    m.cylinder({-0.006f, 0.004f, 0.f}, 0.0045f, 0.005f, 0.022f, 10);
    m.cylinder({0.006f, 0.004f, 0.f}, 0.0045f, 0.005f, 0.022f, 10);
    m.box({0.f, 0.037f, 0.f}, {0.024f, 0.026f, 0.014f});
    for (float x : {-1.f, 1.f}) {
        m.push(glm::translate(glm::mat4(1.f), {x * 0.014f, 0.048f, 0.f}) *
               glm::rotate(glm::mat4(1.f), glm::pi<float>() + x * 0.25f, {0.f, 0.f, 1.f}));
        m.cylinder({0.f, 0.f, 0.f}, 0.004f, 0.0035f, 0.022f, 8);
        m.pop();
    }
    // Helmet with its gold visor, and the backpack.
    m.sphere({0.f, 0.061f, 0.f}, {0.011f, 0.011f, 0.011f}, 14, 10);
    m.paint(kGold);
    m.sphere({0.f, 0.062f, 0.0045f}, {0.008f, 0.0065f, 0.0075f}, 12, 8);
    m.paint({0.8f, 0.8f, 0.8f});
    m.box({0.f, 0.04f, -0.011f}, {0.02f, 0.024f, 0.008f});
    // Boots.
    m.paint(kGrey);
    m.box({-0.006f, 0.002f, 0.002f}, {0.009f, 0.005f, 0.014f});
    m.box({0.006f, 0.002f, 0.002f}, {0.009f, 0.005f, 0.014f});
    return m;
}

MeshBuilder finger() {
    MeshBuilder m;
    // Pointing down at the astronaut: the finger's tip is its origin.
    m.paint(kSkin);
    m.sphere({0.f, 0.006f, 0.f}, {0.006f, 0.006f, 0.006f}, 10, 6);
    m.cylinder({0.f, 0.006f, 0.f}, 0.006f, 0.0065f, 0.04f, 10);
    m.sphere({0.f, 0.052f, 0.f}, {0.012f, 0.012f, 0.012f}, 10, 8);
    m.paint({0.97f, 0.82f, 0.75f});
    m.box({0.f, 0.012f, 0.005f}, {0.007f, 0.008f, 0.002f});
    return m;
}

MeshBuilder heart() {
    MeshBuilder m;
    m.paint({0.85f, 0.08f, 0.12f});
    // Two lobes and the point below them, standing in the xy plane and facing +z.
    m.sphere({-0.014f, 0.012f, 0.f}, {0.018f, 0.018f, 0.014f}, 16, 10);
    m.sphere({0.014f, 0.012f, 0.f}, {0.018f, 0.018f, 0.014f}, 16, 10);
    m.push(glm::translate(glm::mat4(1.f), {0.f, 0.012f, 0.f}) *
           glm::rotate(glm::mat4(1.f), glm::pi<float>(), {0.f, 0.f, 1.f}) *
           glm::scale(glm::mat4(1.f), {1.f, 1.f, 0.45f}));
    m.cylinder({0.f, 0.f, 0.f}, 0.03f, 0.f, 0.038f, 16);
    m.pop();
    return m;
}

MeshBuilder cardiogram() {
    MeshBuilder m;
    // A dark monitor standing in the xy plane with the green trace of a heartbeat across it.
    m.paint({0.05f, 0.08f, 0.06f});
    m.box({0.f, 0.f, 0.f}, {0.14f, 0.05f, 0.004f});
    m.paint({0.2f, 0.95f, 0.35f});
    const glm::vec2 trace[] = {{-0.065f, 0.f},     {-0.03f, 0.f},    {-0.022f, 0.006f}, {-0.015f, 0.f},
                               {-0.008f, -0.004f}, {-0.002f, 0.02f}, {0.004f, -0.012f}, {0.01f, 0.f},
                               {0.025f, 0.f},      {0.033f, 0.008f}, {0.042f, 0.f},     {0.065f, 0.f}};
    for (std::size_t i = 0; i + 1 < std::size(trace); ++i) {
        const glm::vec2 a = trace[i], b = trace[i + 1], mid = (a + b) * 0.5f, d = b - a;
        m.push(glm::translate(glm::mat4(1.f), {mid.x, mid.y, 0.0025f}) *
               glm::rotate(glm::mat4(1.f), std::atan2(d.y, d.x), {0.f, 0.f, 1.f}));
        m.box({0.f, 0.f, 0.f}, {glm::length(d) + 0.0015f, 0.0015f, 0.001f});
        m.pop();
    }
    return m;
}

}  // namespace

void addMoonModels(ModelList& list) {
    addPainted(list, "superficie_lunar.glb", surface());
    addPainted(list, "apolo_xi.glb", lander());
    addPainted(list, "astronauta.glb", astronaut());
    addPainted(list, "dedo.glb", finger());
    addPainted(list, "corazon.glb", heart());
    addPainted(list, "cardiograma.glb", cardiogram());
}

}  // namespace content
