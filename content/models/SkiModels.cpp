// The ski game's models, in metres: the course (the very ground the skier's collider slides on,
// read from the ski scene), the skier, the score gates, the obstacles and the finish.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "content/models/ModelList.h"

namespace content {

namespace {

// The course's ground as the scene's collider has it, shaded by the slope of each triangle, with
// the two side fences along its edges.
MeshBuilder course(const std::filesystem::path& skiScene) {
    std::ifstream in(skiScene);
    const auto scene = nlohmann::json::parse(in, nullptr, false);
    const nlohmann::json* ground = nullptr;
    if (scene.is_object() && scene.contains("resources") && scene["resources"].contains("meshes"))
        for (const auto& mesh : scene["resources"]["meshes"])
            if (mesh.value("name", "") == "mesh/pista") ground = &mesh;
    if (!ground) {
        std::fprintf(stderr, "tarvena_model_maker: no mesh/pista in %s\n", skiScene.c_str());
        std::exit(1);
    }
    std::vector<glm::vec3> corners;
    for (const auto& v : (*ground)["vertices"])
        corners.emplace_back(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    const auto& triangles = (*ground)["triangles"];
    MeshBuilder m;
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const glm::vec3 a = corners.at(triangles[t].get<std::size_t>()),
                        b = corners.at(triangles[t + 1].get<std::size_t>()),
                        c = corners.at(triangles[t + 2].get<std::size_t>());
        glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        if (n.y < 0) n = -n;
        // Snow a little bluer where the course is steep, so its shape reads.
        const float steep = 1.f - n.y;
        m.paint({0.97f - steep * 1.5f, 0.98f - steep, 1.f});
        m.triangle(a, b, c, n);
    }
    return m;
}

MeshBuilder skier() {
    MeshBuilder m;
    // Standing on its skis 1.02 m below the controller's centre, facing -z (the scene turns it
    // round to face down the course).
    const float feet = -1.02f;
    m.paint({0.1f, 0.1f, 0.12f});
    for (float x : {-0.14f, 0.14f}) {
        m.box({x, feet + 0.02f, -0.1f}, {0.1f, 0.03f, 1.7f});
        m.cylinder({x, feet + 0.05f, 0.f}, 0.06f, 0.07f, 0.8f, 8);
    }
    m.paint({0.85f, 0.12f, 0.12f});
    m.box({0.f, feet + 1.1f, 0.f}, {0.45f, 0.6f, 0.3f});
    for (float x : {-1.f, 1.f}) {
        m.push(glm::translate(glm::mat4(1.f), {x * 0.28f, feet + 1.35f, 0.f}) *
               glm::rotate(glm::mat4(1.f), glm::pi<float>() - x * 0.3f, {0.f, 0.f, 1.f}) *
               glm::rotate(glm::mat4(1.f), -0.4f, {1.f, 0.f, 0.f}));
        m.cylinder({0.f, 0.f, 0.f}, 0.06f, 0.05f, 0.6f, 8);
        m.pop();
    }
    m.paint({0.95f, 0.78f, 0.64f});
    m.sphere({0.f, feet + 1.6f, 0.f}, glm::vec3(0.13f), 12, 8);
    m.paint({0.15f, 0.3f, 0.85f});
    m.sphere({0.f, feet + 1.65f, 0.f}, {0.145f, 0.1f, 0.145f}, 12, 6);
    m.paint({0.95f, 0.8f, 0.1f});
    m.box({0.f, feet + 1.6f, -0.12f}, {0.22f, 0.07f, 0.04f});  // goggles
    m.paint({0.6f, 0.6f, 0.62f});
    for (float x : {-0.45f, 0.45f}) {
        m.push(glm::translate(glm::mat4(1.f), {x, feet, 0.2f}) *
               glm::rotate(glm::mat4(1.f), 0.3f, {1.f, 0.f, 0.f}));
        m.cylinder({0.f, 0.f, 0.f}, 0.02f, 0.02f, 1.2f, 6);
        m.pop();
    }
    return m;
}

MeshBuilder gate() {
    MeshBuilder m;
    // Two poles 4 m apart, the trigger's width, with a banner between them.
    for (float x : {-2.f, 2.f}) {
        m.paint(x < 0 ? glm::vec3(0.15f, 0.35f, 0.9f) : glm::vec3(0.9f, 0.15f, 0.15f));
        m.cylinder({x, -2.f, 0.f}, 0.07f, 0.07f, 4.f, 8);
    }
    m.paint({0.15f, 0.35f, 0.9f});
    m.box({0.f, 1.4f, 0.f}, {3.9f, 0.8f, 0.05f});
    m.paint({1.f, 1.f, 1.f});
    m.box({0.f, 1.4f, 0.f}, {2.f, 0.3f, 0.07f});
    return m;
}

MeshBuilder obstacle() {
    MeshBuilder m;
    // A pine in the way, as tall as its collider.
    m.paint({0.4f, 0.25f, 0.12f});
    m.cylinder({0.f, -1.5f, 0.f}, 0.2f, 0.18f, 0.8f, 8);
    m.paint({0.08f, 0.38f, 0.16f});
    m.cylinder({0.f, -0.9f, 0.f}, 1.f, 0.4f, 1.2f, 10);
    m.cylinder({0.f, 0.1f, 0.f}, 0.75f, 0.f, 1.4f, 10);
    m.paint({0.97f, 0.98f, 1.f});
    m.cylinder({0.f, 0.75f, 0.f}, 0.35f, 0.f, 0.75f, 10);
    return m;
}

MeshBuilder finish() {
    MeshBuilder m;
    // An arch across the whole course with a chequered banner.
    m.paint({0.2f, 0.2f, 0.22f});
    for (float x : {-15.f, 15.f}) m.box({x, 0.f, 0.f}, {0.8f, 6.f, 0.8f});
    for (int i = 0; i < 30; ++i)
        for (int row = 0; row < 2; ++row) {
            const bool black = (i + row) % 2 == 0;
            m.paint(black ? glm::vec3(0.05f) : glm::vec3(0.97f));
            m.box({-14.5f + static_cast<float>(i), 2.25f + static_cast<float>(row) * 0.75f, 0.f},
                  {1.f, 0.75f, 0.2f});
        }
    return m;
}

}  // namespace

void addSkiModels(ModelList& list, const std::filesystem::path& skiScene) {
    addPainted(list, "pista.glb", course(skiScene));
    addPainted(list, "esquiador.glb", skier());
    addPainted(list, "puerta.glb", gate());
    addPainted(list, "obstaculo.glb", obstacle());
    addPainted(list, "meta.glb", finish());
}

}  // namespace content
