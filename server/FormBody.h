#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tarvena {

// A posted form's fields by name, decoded.
using FormFields = std::multimap<std::string, std::string>;

// The fields of an application/x-www-form-urlencoded body ("+" is a space), or nothing when the
// body is no such form (a stray "%", a character a form never holds unescaped).
std::optional<FormFields> parseFormBody(std::string_view body);

}  // namespace tarvena
