// The catalogue search reply comes from a server: any bytes at all must parse without fault,
// and what the parser yields must be the reply itself, cut at its separators.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "catalogue/SearchReply.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

void checkReply(std::string_view body, std::size_t maxRecords) {
    const auto reply = tarvena::SearchReply::parse(body, maxRecords);
    check(reply.statusField == tarvena::SearchReply::status(body));
    check(reply.records.size() <= maxRecords);
    check(reply.recordsLeftOut == 0 || reply.records.size() == maxRecords);

    // Status and the kept records, joined again, are the start of the body.
    std::string joined(reply.statusField);
    for (const auto& record : reply.records)
        for (std::string_view field : record) {
            check(field.find(';') == std::string_view::npos);
            joined += ';';
            joined += field;
        }
    check(body.starts_with(joined));
    check(reply.statusField.find(';') == std::string_view::npos);

    // Every complete record counts, kept or left out: n fields give (n - 1) / 6 of them.
    std::size_t fields = 1;
    for (char c : body) fields += c == ';';
    check(reply.records.size() + reply.recordsLeftOut == (fields - 1) / 6);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    checkReply(body, tarvena::SearchReply::kMaxRecords);
    checkReply(body, 2);
    return 0;
}
