#include "platform/core/Device.h"

#include "platform/core/Trace.h"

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

bool Device::openUrl(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        trace_.emit("url", url, "refused");
        return false;
    }
    trace_.emit("url", url);
    if (launcher) launcher(url);
    return true;
}

}  // namespace runtime
