#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <limits>

#include "platform/core/Behaviour.h"
#include "platform/core/TimeCounter.h"

namespace tarvena {

// One thrown stamp: tumbles, is drawn towards the origin until it touches the tornado, then
// circles the vertical axis ever faster while `padre` rises; gone when `accion` falls.
// Only the tornado matters to a stamp: contacts among the swarm are never even tested.
class RotacionSellos : public runtime::Behaviour {
public:
    float rotacionX = 0.f;
    float rotacionY = 0.f;
    float rotacionZ = 0.f;
    float escala = 0.f;
    float velocidadRotacion = 0.f;
    bool recienAtrapado = false;
    glm::vec3 posicionInicial{0.f};
    runtime::Ref<runtime::SceneObject> padre;
    runtime::TimeCounter contador;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(runtime::Collider& other) override;
    static constexpr std::string_view triggerTags[] = {"tornado"};

    template <class V>
    void describe(V& v) {
        v.field("rotacionX", rotacionX);
        v.field("rotacionY", rotacionY);
        v.field("rotacionZ", rotacionZ);
        v.field("escala", escala);
        v.field("velocidadRotacion", velocidadRotacion);
        v.field("recienAtrapado", recienAtrapado);
        v.field("posicionInicial", posicionInicial);
        v.field("padre", padre);
    }

private:
    // The tumble is the same turn every frame while the angles stay: built once, not per frame.
    glm::vec3 giroDe_{std::numeric_limits<float>::quiet_NaN()};
    glm::quat giro_{1.f, 0.f, 0.f, 0.f};
};

}  // namespace tarvena
