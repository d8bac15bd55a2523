/*
 * Decodes a posted form into a multimap, or yields nothing at all when its syntax is wrong
 * anywhere.
 */
#include "server/FormBody.h"

#include <boost/url/params_view.hpp>
#include <boost/url/parse_query.hpp>

namespace tarvena {

std::optional<FormFields> parseFormBody(std::string_view body) {
    // params_view throws on a malformed string, so this check comes first.
    if (!boost::urls::parse_query(body)) return std::nullopt;
    boost::urls::encoding_opts form;
    form.space_as_plus = true;
    FormFields fields;
    for (const auto& param : boost::urls::params_view(body, form)) {
        if (param.key.empty() && !param.has_value) continue;  // "a=1&&b=2"
        fields.emplace(param.key, param.value);
    }
    return fields;
}

}  // namespace tarvena
