// Any bytes as an address to open in the browser: the check must never crash, what it accepts must
// be a plain http or https address of printable ASCII that no opener takes for an option, and the
// form shown in the trace must hold no control byte and stay short.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/PrintableAddress.h"
#include "platform/web/BrowserAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view url(reinterpret_cast<const char*>(data), size);
    const bool accepted = static_cast<bool>(runtime::checkBrowserAddress(url));
    if (accepted) {
        if (url.empty() || url.front() == '-' || url.size() > runtime::kMaxBrowserAddress) std::abort();
        for (char c : url)
            if (c <= 0x20 || c >= 0x7f) std::abort();
        std::string scheme(url.substr(0, url.find(':')));
        for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (scheme != "http" && scheme != "https") std::abort();
    }
    const std::string shown = runtime::printableAddress(url);
    for (char c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) std::abort();
    if (shown.size() > 300 * 4 + 32) std::abort();
    return 0;
}
