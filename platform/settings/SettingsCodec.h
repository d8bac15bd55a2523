#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/files/Result.h"

namespace runtime {

using SettingsValue = std::variant<int, float, std::string>;
using SettingsValues = std::map<std::string, SettingsValue, std::less<>>;

// The text form of the stored settings. Every value carries its type, so an int stays an int and a float
// reads back bit for bit:  {"Idioma": {"int": 1}, "Speed": {"float": 12.5}, "Nombre": {"string": "Ana"}}
// Non-finite floats are written as the strings "nan", "inf" and "-inf", which JSON numbers cannot hold.
class SettingsCodec {
public:
    // The text, or why there is none: a key or a text is not valid UTF-8. A refusal is the reason
    // alone; the store names its file.
    static Result<std::string> encode(const SettingsValues& values);
    // The values, or why the text is not a settings file.
    static Result<SettingsValues> decode(std::string_view text);
};

}  // namespace runtime
