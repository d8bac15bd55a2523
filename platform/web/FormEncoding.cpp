/*
 * Turns form fields into one request body by percent-encoding names and values through curl and
 * joining them, so name "a" with "x y" and name "b" with nothing give "a=x%20y&b=".
 */
#include "platform/web/FormEncoding.h"

#include <curl/curl.h>

#include <climits>
#include <memory>
#include <stdexcept>

namespace runtime {
namespace {

std::string escape(const std::string& text) {
    if (text.empty()) return {};
    // curl takes the length as an int, so a longer text would be cut or turn negative in the cast.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) throw std::length_error("form field too long");
    // Since curl 7.82 the handle argument is unused and may be null.
    std::unique_ptr<char, decltype(&curl_free)> escaped(
        curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())), &curl_free);
    if (!escaped) throw std::bad_alloc();
    return escaped.get();
}

}  // namespace

std::string encodeForm(const std::vector<FormField>& fields) {
    std::string body;
    for (const FormField& field : fields) {
        // Each field adds at least its "=", so the body is empty before the first field alone.
        if (!body.empty()) body += '&';
        body += escape(field.name);
        body += '=';
        body += escape(field.value);
    }
    return body;
}

}  // namespace runtime
