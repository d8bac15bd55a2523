#pragma once
#include <cstdint>
#include <glm/vec3.hpp>
#include <random>

namespace runtime {

// The world's seeded random numbers: the same seed gives the same run.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    void seed(std::uint64_t s) { engine_.seed(s); }
    // [min, max): max excluded; min when the range is empty.
    int range(int min, int max);
    // [min, max], both included.
    float range(float min, float max);
    glm::vec3 onUnitSphere();

private:
    std::mt19937_64 engine_;
    double unit();  // [0, 1)
};

}  // namespace runtime
