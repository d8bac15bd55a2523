#pragma once
#include "platform/vision/CameraFeed.h"

namespace tarvena {

// Opens the camera's video files with the media module, loaded the first time a video is opened
// and kept for the rest of the run.
runtime::VideoOpener videoFileOpener();

}  // namespace tarvena
