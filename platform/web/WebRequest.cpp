/*
 * Ends a request's tie to its client: whichever of finish(), abort() or the destructor comes first
 * settles release_.
 */
#include "platform/web/WebRequest.h"

#include <utility>

namespace runtime {

WebRequest::~WebRequest() {
    if (release_) release_(false);
}

void WebRequest::abort() {
    aborted_ = true;
    // Emptied before the call, so a repeated abort() finds nothing to call.
    if (auto release = std::exchange(release_, nullptr)) release(true);
}

void WebRequest::finish(long status, std::string error, std::vector<std::uint8_t> bytes, bool fromCache) {
    release_ = nullptr;
    status_ = status;
    error_ = std::move(error);
    bytes_ = std::move(bytes);
    fromCache_ = fromCache;
    done_ = true;
}

}  // namespace runtime
