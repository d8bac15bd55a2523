/*
 * Cuts an address down to its scheme, host and port with libcurl's URL parser, and returns it
 * unchanged when parsing fails.
 */
#include "platform/web/UrlHost.h"

#include <curl/curl.h>
#include <fmt/format.h>

namespace runtime {

std::string urlHost(const std::string& url) {
    std::string host = url;
    CURLU* u = curl_url();
    if (!u) return host;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* name = nullptr;
        char* port = nullptr;
        curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(u, CURLUPART_HOST, &name, 0);
        curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT);
        if (scheme && name) host = fmt::format("{}://{}:{}", scheme, name, port ? port : "");
        curl_free(scheme);
        curl_free(name);
        curl_free(port);
    }
    curl_url_cleanup(u);
    return host;
}

}  // namespace runtime
