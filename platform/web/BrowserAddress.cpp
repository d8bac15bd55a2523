/*
 * Checks an address in two stages: plain tests on the raw bytes, then a parse by libcurl whose
 * scheme and host are read back. The first test to fail supplies the error.
 */
#include "platform/web/BrowserAddress.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <memory>

namespace runtime {

namespace {

// Space and DEL are refused too. Bytes from 0x80 up fail either way: negative where char is
// signed, too large where it is not.
bool printableAscii(char c) {
    return c > 0x20 && c < 0x7f;
}

struct UrlHandle {
    void operator()(CURLU* h) const { curl_url_cleanup(h); }
};
struct CurlText {
    void operator()(char* s) const { curl_free(s); }
};

// Null means the part is absent or could not be read; otherwise the caller owns libcurl's copy.
std::unique_ptr<char, CurlText> part(CURLU* url, CURLUPart which) {
    char* text = nullptr;
    if (curl_url_get(url, which, &text, 0) != CURLUE_OK) return nullptr;
    return std::unique_ptr<char, CurlText>(text);
}

}  // namespace

Result<void> checkBrowserAddress(std::string_view url) {
    if (url.empty()) return Error{"empty address"};
    if (url.size() > kMaxBrowserAddress)
        return Error{fmt::format("longer than {} bytes", kMaxBrowserAddress)};
    if (url.front() == '-') return Error{"starts with '-'"};
    for (char c : url)
        if (!printableAscii(c)) return Error{"holds a byte that is not printable ASCII"};

    std::unique_ptr<CURLU, UrlHandle> parsed(curl_url());
    if (!parsed) return Error{"out of memory"};
    // The view holds no NUL (checked above), so a string copy is the whole address.
    const std::string text(url);
    // Without flags libcurl guesses no scheme, so an address lacking one fails here.
    if (CURLUcode rc = curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), 0); rc != CURLUE_OK)
        return Error{std::string("not an address: ") + curl_url_strerror(rc)};
    auto scheme = part(parsed.get(), CURLUPART_SCHEME);
    const std::string_view s = scheme ? scheme.get() : "";
    if (s != "http" && s != "https") return Error{"not http or https"};
    auto host = part(parsed.get(), CURLUPART_HOST);
    if (!host || !*host.get()) return Error{"no host"};
    return {};
}

}  // namespace runtime
