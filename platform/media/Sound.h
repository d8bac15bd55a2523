#pragma once
#include <cstddef>
#include <vector>

namespace runtime {

// A decoded sound: mono samples in [-1, 1] at the media layer's one rate.
struct Sound {
    static constexpr int kSampleRate = 48000;
    std::vector<float> samples;

    double seconds() const { return static_cast<double>(samples.size()) / kSampleRate; }
};

}  // namespace runtime
