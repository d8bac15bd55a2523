#pragma once
#include <array>
#include <cstddef>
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

    std::string_view statusField;
    std::vector<Record> records;
    // Complete records in the reply beyond maxRecords, left out.
    std::size_t recordsLeftOut = 0;
};

}  // namespace tarvena
