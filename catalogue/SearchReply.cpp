#include "catalogue/SearchReply.h"

#include <algorithm>
#include <cstring>

namespace tarvena {

std::string_view SearchReply::status(std::string_view body) {
    const std::size_t end = body.find(';');
    return end == std::string_view::npos ? body : body.substr(0, end);
}

SearchReply SearchReply::parse(std::string_view body, std::size_t maxRecords) {
    SearchReply reply;
    const char* cursor = body.data();
    const char* const end = body.data() + body.size();

    // The next field from `cursor`; false once the last field has been taken.
    bool more = true;
    auto next = [&](std::string_view& field) {
        const void* hit =
            cursor == end ? nullptr : std::memchr(cursor, ';', static_cast<std::size_t>(end - cursor));
        const char* stop = hit ? static_cast<const char*>(hit) : end;
        field = std::string_view(cursor, static_cast<std::size_t>(stop - cursor));
        more = hit != nullptr;
        cursor = hit ? stop + 1 : end;
    };

    next(reply.statusField);
    // One quick count of the separators sizes the list once, instead of growing it (and copying
    // what it holds) a dozen times over a large reply.
    const auto separators = static_cast<std::size_t>(std::count(body.begin(), body.end(), ';'));
    reply.records.reserve(std::min(maxRecords, separators / 6));
    // Fields are taken six at a time; a record counts only when all six exist, so its last field
    // (index 6 + 6k) is below n; then 1 + 6k < n - 1 holds as well.
    Record record;
    while (more) {
        std::size_t taken = 0;
        while (taken < record.size() && more) next(record[taken++]);
        if (taken < record.size()) break;
        if (reply.records.size() < maxRecords) {
            reply.records.push_back(record);
        } else {
            ++reply.recordsLeftOut;
        }
    }
    return reply;
}

}  // namespace tarvena
