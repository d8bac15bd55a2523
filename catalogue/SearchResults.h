#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "catalogue/SearchReply.h"
#include "catalogue/Sello.h"

namespace tarvena {

// The stamps of the search replies a search screen shows, in reply order, and the replies' bodies
// their texts point into: a stamp's texts stay valid until clear().
class SearchResults {
public:
    struct Added {
        std::size_t shown = 0;    // records of the reply now in the list
        std::size_t leftOut = 0;  // complete records past the reply's limit, not read
    };
    // Keeps `body`, a reply's whole text, and appends its records (see SearchReply::parse).
    Added add(std::string body, std::size_t maxRecords = SearchReply::kMaxRecords);
    void clear();

    std::size_t size() const { return sellos_.size(); }
    bool empty() const { return sellos_.empty(); }
    const Sello& operator[](std::size_t i) const { return sellos_[i]; }
    const Sello& at(std::size_t i) const { return sellos_.at(i); }
    std::vector<Sello>::const_iterator begin() const { return sellos_.begin(); }
    std::vector<Sello>::const_iterator end() const { return sellos_.end(); }

private:
    // A deque never moves what it holds as it grows, so a short body kept inside its string object
    // stays where the views point too.
    std::deque<std::string> bodies_;
    std::vector<Sello> sellos_;
};

}  // namespace tarvena
