// Screens that films play on and their frames, the cartoonist and his strip, the link buttons,
// the loading mark of a downloading stamp, the bubbles and the pot's tornado.
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "content/models/ModelList.h"

namespace content {

namespace {

const glm::vec3 kDark(0.08f, 0.08f, 0.1f), kWhite(0.97f, 0.97f, 0.97f);

// A 16:9 surface standing in the xy plane and facing +z, the whole film across it.
MeshBuilder screen() {
    MeshBuilder m;
    m.push(glm::rotate(glm::mat4(1.f), glm::half_pi<float>(), {1.f, 0.f, 0.f}));
    m.card({0.f, 0.f, 0.f}, {0.24f, 0.135f}, 0.002f);
    m.pop();
    return m;
}

MeshBuilder screenFrame() {
    MeshBuilder m;
    m.paint(kDark);
    m.box({0.f, 0.f, -0.004f}, {0.26f, 0.155f, 0.006f});
    m.paint({0.3f, 0.3f, 0.34f});
    m.cylinder({0.f, -0.3f, -0.008f}, 0.004f, 0.004f, 0.22f, 8);  // the stand down to the stamp
    return m;
}

MeshBuilder cartoonist() {
    MeshBuilder m;
    // A man at his drawing board, in a beret, pencil in hand, facing -x towards the strip.
    m.paint({0.2f, 0.3f, 0.6f});
    m.cylinder({0.f, 0.f, 0.f}, 0.012f, 0.011f, 0.035f, 12);
    m.paint({0.95f, 0.78f, 0.64f});
    m.sphere({0.f, 0.046f, 0.f}, {0.011f, 0.012f, 0.011f}, 12, 8);
    m.paint({0.1f, 0.1f, 0.1f});
    m.sphere({0.f, 0.057f, 0.f}, {0.012f, 0.004f, 0.012f}, 12, 4);
    m.paint({0.2f, 0.3f, 0.6f});
    m.push(glm::translate(glm::mat4(1.f), {-0.008f, 0.03f, 0.006f}) *
           glm::rotate(glm::mat4(1.f), 1.2f, {0.f, 0.f, 1.f}));
    m.cylinder({0.f, 0.f, 0.f}, 0.003f, 0.003f, 0.02f, 6);
    m.pop();
    m.paint({0.95f, 0.8f, 0.1f});
    m.push(glm::translate(glm::mat4(1.f), {-0.027f, 0.037f, 0.006f}) *
           glm::rotate(glm::mat4(1.f), 0.6f, {0.f, 0.f, 1.f}));
    m.cylinder({0.f, 0.f, 0.f}, 0.0012f, 0.0012f, 0.012f, 6);
    m.pop();
    // The board on its easel.
    m.paint({0.5f, 0.32f, 0.15f});
    m.box({-0.04f, 0.02f, 0.f}, {0.003f, 0.04f, 0.003f});
    m.paint(kWhite);
    m.push(glm::translate(glm::mat4(1.f), {-0.038f, 0.04f, 0.f}) *
           glm::rotate(glm::mat4(1.f), 0.3f, {0.f, 0.f, 1.f}));
    m.box({0.f, 0.f, 0.f}, {0.002f, 0.035f, 0.045f});
    m.pop();
    return m;
}

MeshBuilder strip() {
    MeshBuilder m;
    // Four panels of a comic strip standing in the xy plane, each with its own little scene.
    const glm::vec3 skies[] = {
        {0.55f, 0.8f, 0.95f}, {0.98f, 0.85f, 0.45f}, {0.7f, 0.9f, 0.6f}, {0.95f, 0.6f, 0.6f}};
    for (int i = 0; i < 4; ++i) {
        const float x = -0.075f + static_cast<float>(i) * 0.05f;
        m.paint(kDark);
        m.box({x, 0.f, 0.f}, {0.048f, 0.048f, 0.002f});
        m.paint(skies[i]);
        m.box({x, 0.f, 0.0012f}, {0.043f, 0.043f, 0.001f});
        m.paint({0.95f, 0.78f, 0.64f});
        m.sphere({x + (i % 2 ? 0.008f : -0.008f), 0.006f, 0.002f}, {0.007f, 0.007f, 0.001f}, 10, 4);
        m.paint(kDark);
        m.box({x + (i % 2 ? 0.008f : -0.008f), -0.01f, 0.002f}, {0.004f, 0.014f, 0.001f});
        m.paint(kWhite);
        m.sphere({x + (i % 2 ? -0.008f : 0.008f), 0.013f, 0.002f}, {0.01f, 0.006f, 0.001f}, 10, 4);
    }
    return m;
}

MeshBuilder playButton() {
    MeshBuilder m;
    m.paint({0.85f, 0.1f, 0.1f});
    m.box({0.f, 0.004f, 0.f}, {0.05f, 0.008f, 0.035f});
    m.paint(kWhite);
    m.push(glm::translate(glm::mat4(1.f), {0.f, 0.008f, 0.f}) *
           glm::rotate(glm::mat4(1.f), glm::half_pi<float>(), {0.f, 1.f, 0.f}));
    m.cylinder({0.f, 0.f, 0.f}, 0.011f, 0.011f, 0.002f, 3);
    m.pop();
    return m;
}

MeshBuilder linkButton() {
    MeshBuilder m;
    m.paint({0.1f, 0.35f, 0.8f});
    m.cylinder({0.f, 0.f, 0.f}, 0.022f, 0.022f, 0.008f, 20);
    m.paint(kWhite);
    m.box({-0.004f, 0.009f, 0.f}, {0.018f, 0.002f, 0.005f});
    m.cylinder({0.008f, 0.008f, 0.f}, 0.007f, 0.f, 0.002f, 3);
    return m;
}

MeshBuilder loading() {
    MeshBuilder m;
    // A ring of dots growing round it, the mark of a download under way.
    for (int i = 0; i < 8; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / 8.f,
                    g = 0.3f + 0.7f * static_cast<float>(i) / 7.f;
        m.paint({g, g, 1.f});
        m.sphere({0.03f * std::cos(a), 0.01f, -0.03f * std::sin(a)}, glm::vec3(0.004f + 0.003f * g), 8, 6);
    }
    return m;
}

MeshBuilder bubble(float radius) {
    MeshBuilder m;
    m.sphere({0.f, 0.f, 0.f}, glm::vec3(radius), 24, 16);
    return m;
}

MeshBuilder funnel() {
    MeshBuilder m;
    // The pot's tornado: a twisting funnel, wide at the top.
    m.paint({0.75f, 0.72f, 0.68f});
    m.lathe({{0.004f, 0.f}, {0.01f, 0.04f}, {0.022f, 0.09f}, {0.04f, 0.14f}, {0.065f, 0.18f}}, 16);
    return m;
}

}  // namespace

void addScreenModels(ModelList& list) {
    // Films are drawn over it as they are, without light.
    Look film;
    film.unlit = true;
    list.push_back({"pantalla.glb", screen(), film});
    addPainted(list, "marco_pantalla.glb", screenFrame());
    addPainted(list, "dibujante.glb", cartoonist());
    addPainted(list, "tira_mirtel.glb", strip());
    addPainted(list, "boton_video.glb", playButton());
    addPainted(list, "boton_enlace.glb", linkButton());
    addPainted(list, "cargando.glb", loading());
    addPainted(list, "tornado_caldereta.glb", funnel());
    for (auto [file, radius] :
         {std::pair{"burbuja_externa.glb", 1.5f}, std::pair{"burbuja_interna.glb", 0.5f}}) {
        Look glass;
        glass.colour = {0.6f, 0.85f, 1.f, 0.25f};
        glass.transparent = true;
        list.push_back({file, bubble(radius), glass});
    }
}

}  // namespace content
