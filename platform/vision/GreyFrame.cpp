/*
 * Converts RGBA pixels to a new single-channel image; a malformed picture gives an empty one.
 */
#include "platform/vision/GreyFrame.h"

#include <opencv2/imgproc.hpp>

namespace runtime {

cv::Mat greyOf(const Picture& picture) {
    if (!picture.wellFormed()) return {};
    // Wraps the pixels without copying; the cast only satisfies cv::Mat's constructor, as they are
    // just read.
    const cv::Mat rgba(picture.height, picture.width, CV_8UC4,
                       const_cast<std::uint8_t*>(picture.rgba.data()));
    cv::Mat grey;
    cv::cvtColor(rgba, grey, cv::COLOR_RGBA2GRAY);
    return grey;
}

}  // namespace runtime
