/*
 * Start draws a stamp's size, spin and tumble once, and Update then moves it in one of two modes.
 * recienAtrapado selects the pull, and a tornado contact ends it for good, since only Start raises
 * the flag here. posicionInicial follows the stamp while it is pulled, then stays fixed as the
 * start of padre's climb.
 */
#include "ar/RotacionSellos.h"

#include <algorithm>
#include <glm/common.hpp>

#include "app/GameManager.h"
#include "platform/core/Collider.h"
#include "platform/core/World.h"

namespace tarvena {

namespace {
bool accionOn(runtime::World& world) {
    GameManager* gm = liveGameManager(world);
    return gm && gm->accion;
}
}  // namespace

void RotacionSellos::Start() {
    runtime::Transform& t = object().transform();
    runtime::Random& random = world().random();
    posicionInicial = t.position();
    escala = random.range(0.01f, 0.1f);
    velocidadRotacion = random.range(-250.f, -150.f);
    t.setLocalScale(glm::vec3(escala));
    rotacionX = random.range(-10.f, 10.f);
    rotacionY = random.range(-10.f, 10.f);
    rotacionZ = random.range(-10.f, 10.f);
    recienAtrapado = true;
    contador.reset();
}

void RotacionSellos::Update() {
    contador.add(world().time());
    const float edad = static_cast<float>(contador.seconds());
    if (!accionOn(world())) {
        world().destroy(padre.get());
        return;
    }
    runtime::Transform& t = object().transform();
    const glm::vec3 angulos(rotacionX, rotacionY, rotacionZ);
    // giroDe_ starts as NaN, which equals nothing, so the first frame builds the turn.
    if (angulos != giroDe_) {
        giro_ = runtime::Transform::worldTurn(angulos);
        giroDe_ = angulos;
    }
    const glm::quat girado = glm::normalize(giro_ * t.rotation());
    if (recienAtrapado) {
        // Each frame covers 2% of the remaining way: a distance of 1 becomes 0.98, then 0.9604.
        t.setPositionAndRotation(glm::mix(posicionInicial, glm::vec3(0.f), 0.02f), girado);
        posicionInicial = t.position();
    } else {
        // The tumble and the turn about the vertical axis through the origin, set as one turn.
        const glm::quat vuelta =
            glm::angleAxis(glm::radians(velocidadRotacion * edad / 50.f), glm::vec3(0.f, 1.f, 0.f));
        // The step grows with age: speed -200 at edad 10 gives -40 degrees this frame.
        t.setPositionAndRotation(vuelta * t.position(), glm::normalize(vuelta * girado));
    }
    // At edad 10 padre is a quarter of the way up; from 40 on it stays at the top.
    if (auto* p = padre.get())
        p->transform().setPosition(
            glm::mix(posicionInicial, glm::vec3(0.f, 10.f, 0.f), std::clamp(edad / 40.f, 0.f, 1.f)));
}

void RotacionSellos::OnTriggerEnter(runtime::Collider& other) {
    if (accionOn(world()) && other.object().tag() == "tornado") recienAtrapado = false;
}

}  // namespace tarvena
