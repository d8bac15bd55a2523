/*
 * Decides whether a redirect may be followed and in what form, by comparing normalised origins of
 * the two addresses. Addresses are parsed by curl's URL API, and schemeOf() builds on origin(), so
 * anything origin() rejects also counts as having no scheme.
 */
#include "platform/web/RedirectPolicy.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace runtime {

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::optional<std::string> part(CURLU* url, CURLUPart which, unsigned flags = 0) {
    char* value = nullptr;
    if (curl_url_get(url, which, &value, flags) != CURLUE_OK || !value) return std::nullopt;
    // curl allocates the text and leaves it to the caller, so it is copied and then freed with
    // curl_free.
    std::string text(value);
    curl_free(value);
    return text;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::optional<std::string> schemeOf(std::string_view url) {
    const auto origin = RedirectPolicy::origin(url);
    if (!origin) return std::nullopt;
    return origin->substr(0, origin->find(':'));
}

}  // namespace

std::optional<std::string> RedirectPolicy::origin(std::string_view url) {
    std::unique_ptr<CURLU, UrlDeleter> handle(curl_url());
    if (!handle) return std::nullopt;
    const std::string text(url);
    if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
    auto scheme = part(handle.get(), CURLUPART_SCHEME);
    auto host = part(handle.get(), CURLUPART_HOST);
    auto port = part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (!scheme || !host || !port) return std::nullopt;
    const std::string s = lower(*scheme);
    if (s != "http" && s != "https") return std::nullopt;
    return s + "://" + lower(*host) + ":" + *port;
}

Result<RedirectPolicy::Redirect> RedirectPolicy::decide(std::string_view method, std::string_view from,
                                                        std::string_view to, long status) {
    const auto toScheme = schemeOf(to);
    if (!toScheme) return Error{"redirect to an address that is not http or https refused"};
    if (schemeOf(from) == "https" && *toScheme == "http") return Error{"redirect from https to http refused"};
    // A GET has no form to protect, so it goes on unchanged whatever the 3xx status.
    if (method == "GET") return Redirect{false};
    const bool keepsBody = status == 307 || status == 308;
    if (!keepsBody) return Redirect{true};
    // Scheme, host and port must all match, so a 307 from http to https on the same host is
    // refused for a form, though a GET may take it.
    if (origin(from) != origin(to)) return Error{"redirect of a form to another origin refused"};
    return Redirect{false};
}

}  // namespace runtime
