#pragma once

namespace runtime {

// What a live camera is asked for; 0 leaves the choice to the device.
struct VideoDeviceMode {
    int width = 0;
    int height = 0;
    int framesPerSecond = 0;
};

}  // namespace runtime
