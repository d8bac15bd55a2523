#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

namespace tarvena {

// The catalogue's search reply: fields separated by ";" with no quoting, field 0 the status,
// then records of six fields (name, topic, year, picture address, description, tariff).
// Views point into the body, which must outlive them.
class SearchReply {
public:
    using Record = std::array<std::string_view, 6>;
    // A reply of nothing but ";" would otherwise become millions of empty rows.
    static constexpr std::size_t kMaxRecords = 10000;

    // Field 0, exactly as received (no trimming): the whole body when it holds no ";".
    static std::string_view status(std::string_view body);

    // Every complete record after the status, in reply order. Record k is fields 1 + 6k to 6 + 6k
    // and counts while 1 + 6k < n - 1 and 6 + 6k < n, n being the number of fields; so a trailing
    // ";" adds nothing and one to five stray fields at the end are ignored.
    static SearchReply parse(std::string_view body, std::size_t maxRecords = kMaxRecords);
    // The same records handed one by one to `take`, for a caller that keeps them its own way;
    // returns how many complete records came past `maxRecords`. Before the first, `expect` is told
    // the most records there can be, to make room for.
    template <class Expect, class Take>
    static std::size_t eachRecord(std::string_view body, std::size_t maxRecords, Expect&& expect,
                                  Take&& take);

    std::string_view statusField;
    std::vector<Record> records;
    // Complete records in the reply beyond maxRecords, left out.
    std::size_t recordsLeftOut = 0;
};

template <class Expect, class Take>
std::size_t SearchReply::eachRecord(std::string_view body, std::size_t maxRecords, Expect&& expect,
                                    Take&& take) {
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
    std::string_view status;
    next(status);
    // A record takes six separators at least, so the body's length bounds how many there can be:
    // the caller's list is sized once from that, instead of growing (and copying what it holds) a
    // dozen times over a large reply. Counting the separators first would cost more than the
    // whole split.
    expect(std::min(maxRecords, body.size() / 6));
    // Fields are taken six at a time; a record counts only when all six exist, so its last field
    // (index 6 + 6k) is below n; then 1 + 6k < n - 1 holds as well.
    Record record;
    std::size_t taken = 0, leftOut = 0;
    while (more) {
        std::size_t fields = 0;
        while (fields < record.size() && more) next(record[fields++]);
        if (fields < record.size()) break;
        if (taken < maxRecords) {
            take(record);
            ++taken;
        } else {
            ++leftOut;
        }
    }
    return leftOut;
}

}  // namespace tarvena
