/*
 * Keeps each reply's text before reading it, because the stamps appended are views into the kept
 * string.
 */
#include "catalogue/SearchResults.h"

#include <utility>

namespace tarvena {

SearchResults::Added SearchResults::add(std::string body, std::size_t maxRecords) {
    const std::string& kept = bodies_.emplace_back(std::move(body));
    const std::size_t before = sellos_.size();
    const std::size_t leftOut = SearchReply::eachRecord(
        kept, maxRecords, [&](std::size_t n) { sellos_.reserve(before + n); },
        [&](const SearchReply::Record& r) {
            sellos_.push_back({r[0], r[1], r[2], r[3], r[4], r[5]});
        });
    // Counts this reply's records alone: a list that grows from 20 stamps to 26 gives 6 shown.
    return {sellos_.size() - before, leftOut};
}

void SearchResults::clear() {
    sellos_.clear();
    bodies_.clear();
}

}  // namespace tarvena
