#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/SplinePath.h"

namespace tarvena {

// The respawn marker: travels the course path backwards, from its end towards its start and
// round again, while the run is on. The skier starts again from it after a fall.
class Respawn : public runtime::Behaviour {
public:
    // Behind the skier: two units per second slower than its cruising speed.
    static constexpr float kBehindSkier = 2.f;

    runtime::Ref<runtime::SplinePath> coursePath;
    float speed = 0.f;
    float distanceTravelled = 0.f;

    void Start() override;
    void Update() override;

    template <class V>
    void describe(V& v) {
        v.field("coursePath", coursePath);
        v.field("speed", speed);
        v.field("distanceTravelled", distanceTravelled);
    }
};

}  // namespace tarvena
