#pragma once
#include <boost/beast/http/fields.hpp>

namespace tarvena {

// A request whose body length could be read in two ways: two Content-Length headers, one that is
// not a plain number, Transfer-Encoding beside Content-Length, or any transfer coding but a single
// "chunked". A proxy in front could take the body's end elsewhere than we do and pass the rest
// on as a request of its own, so such a request is refused and its connection closed.
// `version` is the request's HTTP version as the parser gives it (11 for HTTP/1.1).
bool hasAmbiguousFraming(const boost::beast::http::fields& headers, unsigned version);

}  // namespace tarvena
