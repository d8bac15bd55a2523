#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/AnimatorController.h"
#include "platform/core/ClipBinding.h"
#include "platform/core/Component.h"

namespace runtime {

// An animation controller seen through its named parameters. Setting a parameter to a new
// value is traced ("anim Corazon Mostrado=true"); a trigger every time ("anim X Caida2!").
// With a controller, its states play their clips on the objects below, once a frame on the
// scaled clock times `speed`: a time scale or a speed of 0 holds the pose, as does disabling it.
class Animator final : public Component {
public:
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    void setInteger(const std::string& name, int value);
    int getInteger(const std::string& name) const;
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name) const;
    // Stays set until a transition that tests it is taken.
    void setTrigger(const std::string& name);
    float speed() const { return speed_; }
    void setSpeed(float s);
    void setEnabled(bool e) override;

    std::shared_ptr<const AnimatorController> controller;
    // The state it plays; empty before its first frame and without a controller.
    const std::string& stateName() const;
    // One frame of scaled time, after the behaviours' Update.
    void advance(double scaledDelta);

    void awoken() override;
    std::optional<Misplacement> misplaced() const override;

    template <class V>
    void describe(V& v) {
        v.field("speed", speed_);
        v.field("controller", controller);
    }

private:
    struct Param {
        std::string name;
        double value;
    };
    std::vector<Param> params_;
    float speed_ = 1.f;
    Param* find(const std::string& name);
    const Param* find(const std::string& name) const;
    // Whether the value changed.
    bool store(const std::string& name, double value);

    // Where the controller is: its state, how long it has played, the ease in from the last one.
    const AnimatorController* playing_ = nullptr;
    int state_ = -1;
    double stateTime_ = 0;
    double blendDuration_ = 0;
    ClipBinding binding_;
    void enter(int state, double blendDuration);
    void pose();
    bool holds(const AnimatorController::Condition& c) const;
    const AnimatorController::Transition* due() const;
};

}  // namespace runtime
