#pragma once
#include <opencv2/core.hpp>

#include "platform/core/Picture.h"

namespace runtime {

// The grey picture the tracker works on, from an RGBA picture.
cv::Mat greyOf(const Picture& picture);

}  // namespace runtime
