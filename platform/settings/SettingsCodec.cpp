#include "platform/settings/SettingsCodec.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

namespace runtime {

namespace {

using nlohmann::json;

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Whether a double rounds to a finite float. The largest float's shortest decimal (3.4028235e+38) lies a
// little above it as a double, so the bound is the midpoint to the next power of two, not the largest float.
bool roundsToFiniteFloat(double value) {
    return std::fabs(value) < 0x1.ffffffp+127;
}

// The shortest decimal that names the float, when it survives the trip through a double; otherwise the
// float's exact value as a double. Either way the file reads back the very same bits, and "0.1" stays
// readable instead of becoming 0.10000000149011612.
json encodeFloat(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = 0;
    auto read = std::from_chars(buffer, written.ptr, shortest);
    if (written.ec == std::errc() && read.ec == std::errc() && roundsToFiniteFloat(shortest) &&
        sameBits(static_cast<float>(shortest), value)) {
        return shortest;
    }
    return static_cast<double>(value);
}

json encodeValue(const SettingsValue& value) {
    if (auto i = std::get_if<int>(&value)) return {{"int", *i}};
    if (auto f = std::get_if<float>(&value)) return {{"float", encodeFloat(*f)}};
    return {{"string", std::get<std::string>(value)}};
}

// The key as it appears in an error line: quoted, with control characters escaped.
std::string shown(const std::string& key) {
    return json(key).dump();
}

Result<SettingsValue> decodeFloat(const json& stored) {
    if (stored.is_string()) {
        const auto& text = stored.get_ref<const std::string&>();
        if (text == "nan") return SettingsValue(std::numeric_limits<float>::quiet_NaN());
        if (text == "inf") return SettingsValue(std::numeric_limits<float>::infinity());
        if (text == "-inf") return SettingsValue(-std::numeric_limits<float>::infinity());
        return Error{"is a float written as an unknown text"};
    }
    if (!stored.is_number()) return Error{"is a float that is not a number"};
    const double value = stored.get<double>();
    if (!roundsToFiniteFloat(value)) return Error{"is a float out of range"};
    return SettingsValue(static_cast<float>(value));
}

// A refusal says what is wrong with the value ("is an int out of range").
Result<SettingsValue> decodeEntry(const json& entry) {
    if (!entry.is_object() || entry.size() != 1) return Error{"is not an object with one typed value"};
    const auto only = entry.begin();
    const std::string& type = only.key();
    const json& stored = only.value();
    if (type == "int") {
        if (!stored.is_number_integer()) return Error{"is an int that is not an integer"};
        if (stored.is_number_unsigned()) {
            auto u = stored.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                return Error{"is an int out of range"};
            return SettingsValue(static_cast<int>(u));
        }
        auto i = stored.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
            return Error{"is an int out of range"};
        }
        return SettingsValue(static_cast<int>(i));
    }
    if (type == "float") return decodeFloat(stored);
    if (type == "string") {
        if (!stored.is_string()) return Error{"is a string that is not a text"};
        return SettingsValue(stored.get<std::string>());
    }
    return Error{"has an unknown type"};
}

}  // namespace

Result<std::string> SettingsCodec::encode(const SettingsValues& values) {
    json document = json::object();
    for (const auto& [key, value] : values) document[key] = encodeValue(value);
    // The JSON library finds text that is not UTF-8 as it writes it, and throws.
    try {
        return document.dump(2) + "\n";
    } catch (const json::type_error&) {
        return Error{"a key or a text is not valid UTF-8"};
    }
}

Result<SettingsValues> SettingsCodec::decode(std::string_view text) {
    json document;
    try {
        document = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        return Error{fmt::format("not valid JSON at byte {}", e.byte)};
    } catch (const json::exception&) {
        return Error{"not valid JSON: a number is out of range"};
    }
    if (!document.is_object()) return Error{"not a JSON object"};
    SettingsValues values;
    for (const auto& [key, entry] : document.items()) {
        auto value = decodeEntry(entry);
        if (!value) return Error{fmt::format("the value of {} {}", shown(key), value.error().message)};
        values.emplace(key, std::move(*value));
    }
    return values;
}

}  // namespace runtime
