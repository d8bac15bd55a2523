/*
 * Gathers a reply into one object; eachRecord splits the body again from its start, skips the
 * status itself and returns the number of records past the limit.
 */
#include "catalogue/SearchReply.h"

namespace tarvena {

std::string_view SearchReply::status(std::string_view body) {
    const std::size_t end = body.find(';');
    return end == std::string_view::npos ? body : body.substr(0, end);
}

SearchReply SearchReply::parse(std::string_view body, std::size_t maxRecords) {
    SearchReply reply;
    reply.statusField = status(body);
    reply.recordsLeftOut = eachRecord(
        body, maxRecords, [&](std::size_t n) { reply.records.reserve(n); },
        [&](const Record& r) { reply.records.push_back(r); });
    return reply;
}

}  // namespace tarvena
