#pragma once
#include <glm/vec3.hpp>

namespace runtime {

// The phone's gyroscope. Rates are radians per second about the device's own axes: x along
// the screen's width, y along its height, z out of the screen (turning the phone in its own
// plane, like a steering wheel). They come from the run (the scenario's `gyro`), already free of
// the sensor's drift; a disabled gyroscope reads zero, as on a phone.
class Gyroscope {
public:
    void enable() { enabled_ = true; }
    void disable() { enabled_ = false; }
    bool enabled() const { return enabled_; }

    glm::vec3 rotationRateUnbiased() const { return enabled_ ? rate_ : glm::vec3(0.f); }
    // What the sensor reports from now on. A reading with a non-finite rate is dropped.
    void setRotationRate(const glm::vec3& rate);

private:
    bool enabled_ = false;
    glm::vec3 rate_{0.f};
};

}  // namespace runtime
