#include "platform/core/Device.h"

#include "platform/core/Trace.h"
#include "platform/web/BrowserAddress.h"

namespace runtime {

void Device::requestPermission(const std::string& name) { trace_.emit("permission", name, "request"); }

void Device::answerPermission(const std::string& name, bool granted) {
    if (granted)
        granted_.insert(name);
    else
        granted_.erase(name);
    trace_.emit("permission", name, granted ? "granted" : "denied");
}

void Device::setOrientation(const std::string& orientation) {
    if (orientation == orientation_) return;
    orientation_ = orientation;
    trace_.emit("orientation", orientation);
}

Device::ScreenSize Device::screen() const {
    const bool landscape = orientation_.rfind("landscape", 0) == 0;
    return landscape ? ScreenSize{screenHeight, screenWidth} : ScreenSize{screenWidth, screenHeight};
}

bool Device::openUrl(const std::string& url) {
    if (auto refusal = refuseBrowserAddress(url)) {
        trace_.emit("url", printableAddress(url), "refused (" + *refusal + ")");
        return false;
    }
    trace_.emit("url", url);
    if (!launcher) return true;
    if (auto failure = launcher(url)) {
        trace_.emit("url", url, "failed (" + printableAddress(*failure) + ")");
        return false;
    }
    return true;
}

}  // namespace runtime
