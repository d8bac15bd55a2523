#pragma once
#include "platform/core/Behaviour.h"

namespace tarvena {

// Plain steering by turning the phone, every frame, whatever the game is doing: the skier's
// rule at two thirds of its rate, with no ground and no lean.
class PlayerController : public runtime::Behaviour {
public:
    static constexpr float kSteering = -1.f;

    void Start() override;
    void Update() override;
};

}  // namespace tarvena
