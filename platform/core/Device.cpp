/*
 * Holds what the phone reports and records changes and requests in the trace. A permission request
 * only leaves an entry; the granted set changes when the answer comes in. Opening an address goes
 * through the check and then the launcher, and either can end it with false.
 */
#include "platform/core/Device.h"

#include "platform/core/PrintableAddress.h"
#include "platform/core/Trace.h"

namespace runtime {

void Device::requestPermission(const std::string& name) {
    trace_.emit("permission", name, {bare("action", std::string("request"))});
}

void Device::answerPermission(const std::string& name, bool granted) {
    if (granted)
        granted_.insert(name);
    else
        granted_.erase(name);
    trace_.emit("permission", name, {bare("answer", std::string(granted ? "granted" : "denied"))});
}

void Device::setOrientation(const std::string& orientation) {
    if (orientation == orientation_) return;
    orientation_ = orientation;
    trace_.emit("orientation", {}, {bare("orientation", orientation)});
}

Device::ScreenSize Device::screen() const {
    // Matched by prefix, so "landscape" with any ending swaps the sides: 1080 by 1920 reads as
    // 1920 by 1080.
    const bool landscape = orientation_.rfind("landscape", 0) == 0;
    return landscape ? ScreenSize{screenHeight, screenWidth} : ScreenSize{screenWidth, screenHeight};
}

bool Device::openUrl(const std::string& url) {
    // Without a check the address counts as refused.
    const Result<void> accepted = addressCheck ? addressCheck(url) : Error{"no address check was given"};
    if (!accepted) {
        trace_.emit("url", printableAddress(url),
                    {flag("refused", true), named("reason", TraceText{accepted.error().message})});
        return false;
    }
    trace_.emit("url", url);
    if (!launcher) return true;
    // The address is already traced here, so a failed launch leaves a second entry.
    if (auto launched = launcher(url); !launched) {
        trace_.emit(
            "url", url,
            {flag("failed", true), named("reason", TraceText{printableAddress(launched.error().message)})});
        return false;
    }
    return true;
}

}  // namespace runtime
