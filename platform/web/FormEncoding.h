#pragma once
#include <string>
#include <vector>

namespace runtime {

struct FormField {
    std::string name;
    std::string value;
};

// application/x-www-form-urlencoded body: fields in the given order, names and values taken as
// UTF-8 bytes; unreserved characters (A-Z a-z 0-9 - . _ ~) are kept, every other byte becomes %XX.
std::string encodeForm(const std::vector<FormField>& fields);

}  // namespace runtime
