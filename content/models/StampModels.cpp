// Small stamps that show a printed design: those of the calendar's pages and the lost stamps of
// the hunt; the ones the tornado throws; and the tick on a stamp that was found.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>

#include "content/models/ModelList.h"

namespace content {

namespace {

// A small stamp is a tenth of the printed one: 0.04 units for its 40 printed units.
constexpr float kUnitsPerPixel = 0.0001f;  // the designs are drawn at ten pixels per printed unit
// The tornado shrinks each stamp it throws to between a hundredth and a tenth of its model, so its
// model is twice the printed stamp: thrown, a stamp is from a fiftieth of the printed one to a
// fifth of it, and the nearest to the viewer do not fill the view.
constexpr float kThrownUnitsPerPixel = 0.002f;
constexpr float kThrownThickness = 0.02f;

std::vector<std::uint8_t> readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sides a PNG's header gives (big-endian, right after the signature and the chunk's head).
glm::vec2 sidesOf(const std::vector<std::uint8_t>& png) {
    auto at = [&](std::size_t i) {
        return static_cast<float>((png[i] << 24) | (png[i + 1] << 16) | (png[i + 2] << 8) | png[i + 3]);
    };
    return png.size() < 24 ? glm::vec2(400.f, 300.f) : glm::vec2(at(16), at(20));
}

bool thrownByTheTornado(const std::string& design) {
    return design == "Luna" || design == "Catedral" || design == "Palacio" || design == "Navidad";
}

MeshBuilder tick() {
    MeshBuilder m;
    m.paint({0.1f, 0.75f, 0.25f});
    m.push(glm::translate(glm::mat4(1.f), {-0.006f, 0.002f, 0.f}) *
           glm::rotate(glm::mat4(1.f), 0.8f, {0.f, 1.f, 0.f}));
    m.box({0.f, 0.f, 0.f}, {0.014f, 0.003f, 0.004f});
    m.pop();
    m.push(glm::translate(glm::mat4(1.f), {0.006f, 0.002f, -0.004f}) *
           glm::rotate(glm::mat4(1.f), -0.9f, {0.f, 1.f, 0.f}));
    m.box({0.f, 0.f, 0.f}, {0.026f, 0.003f, 0.004f});
    m.pop();
    return m;
}

}  // namespace

void addStampModels(ModelList& list, const std::filesystem::path& stamps) {
    for (const char* design : {"Luna", "Catedral", "Palacio", "Astronauta", "Mirtel", "Navidad", "Caldereta",
                               "ValoresTiempo", "Magdalena"}) {
        Look look;
        look.png = readAll(stamps / (std::string(design) + ".png"));
        if (look.png.empty()) {
            std::fprintf(stderr, "tarvena_model_maker: no design %s in %s\n", design, stamps.c_str());
            std::exit(1);
        }
        MeshBuilder m;
        m.card({0.f, 0.f, 0.f}, sidesOf(look.png) * kUnitsPerPixel, 0.002f);
        if (thrownByTheTornado(design)) {
            MeshBuilder thrown;
            thrown.card({0.f, 0.f, 0.f}, sidesOf(look.png) * kThrownUnitsPerPixel, kThrownThickness);
            list.push_back({"sello_tornado_" + std::string(design) + ".glb", std::move(thrown), look});
        }
        list.push_back({"sello_" + std::string(design) + ".glb", std::move(m), std::move(look)});
    }
    addPainted(list, "marca_encontrado.glb", tick());
}

}  // namespace content
