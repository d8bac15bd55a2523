#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"

namespace runtime {

// An animation controller seen through its named parameters. Setting a parameter to a new
// value is traced ("anim Corazon Mostrado=true"); a trigger every time ("anim X Caida2!").
class Animator final : public Component {
public:
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    void setInteger(const std::string& name, int value);
    int getInteger(const std::string& name) const;
    void setTrigger(const std::string& name);
    float speed() const { return speed_; }
    void setSpeed(float s);
    void setEnabled(bool e) override;

    template <class V>
    void describe(V& v) {
        v.field("speed", speed_);
    }

private:
    struct Param {
        std::string name;
        int value;
    };
    std::vector<Param> params_;
    float speed_ = 1.f;
    Param* find(const std::string& name);
    const Param* find(const std::string& name) const;
    void set(const std::string& name, int value, bool isBool);
};

}  // namespace runtime
